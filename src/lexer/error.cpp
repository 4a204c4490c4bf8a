/*
 * Builds syntax errors, copies them and writes them out as structural debug text. The builders
 * each fill the data fields of one kind, new_error places the result with its position in the
 * arena, and from then on errors are handled by pointer. For output, error_fmt writes the position
 * and any chain of labels, while syntax_error_debug_fmt writes a kind with its data; both lay out
 * fields through FieldWriter and append to the caller's string. The name table and the big switch
 * expand the same syntax_error.def rows as the enum, so the three stay in step.
 */
#include "lexer/error.h"

#include "common/arena.h"
#include "common/debug_fmt.h"

namespace quern {

namespace {

// Indexed by the numeric value of the kind: the rows come in the order that numbers the
// enumerators, so no mapping is needed. The data column is dropped here.
constexpr std::string_view kSyntaxErrorNames[] = {
#define QN_SYNTAX_ERROR(name, data) #name,
#include "lexer/syntax_error.def"
#undef QN_SYNTAX_ERROR
};

}  // namespace

std::string_view syntax_error_name(SyntaxErrorKind kind) {
  // There is no bound check, so the kind must be a declared enumerator. The view refers to a
  // string literal and stays valid for the whole program.
  return kSyntaxErrorNames[static_cast<size_t>(kind)];
}

SyntaxError SyntaxError::expected_digit(uint8_t radix) {
  SyntaxError e(SyntaxErrorKind::ExpectedDigit);
  e.radix = radix;
  return e;
}

SyntaxError SyntaxError::with_atom(SyntaxErrorKind k, Atom a) {
  SyntaxError e(k);
  e.atom1 = a;
  return e;
}

SyntaxError SyntaxError::with_atoms(SyntaxErrorKind k, Atom a, Atom b) {
  SyntaxError e(k);
  e.atom1 = a;
  e.atom2 = b;
  return e;
}

SyntaxError SyntaxError::with_char(SyntaxErrorKind k, uint32_t c) {
  SyntaxError e(k);
  e.ch = c;
  return e;
}

SyntaxError SyntaxError::bad_character_escape(std::string_view expected) {
  SyntaxError e(SyntaxErrorKind::BadCharacterEscapeSequence);
  e.text1 = expected;
  return e;
}

// The span stored here is that of the left operand, kept inside the kind's data; the position of
// the error itself is given separately to new_error.
SyntaxError SyntaxError::unary_in_exp(std::string_view left, Span left_span) {
  SyntaxError e(SyntaxErrorKind::UnaryInExp);
  e.text1 = left;
  e.span = left_span;
  return e;
}

SyntaxError SyntaxError::unexpected(std::string_view got, std::string_view expected) {
  SyntaxError e(SyntaxErrorKind::Unexpected);
  e.text1 = got;
  e.text2 = expected;
  return e;
}

SyntaxError SyntaxError::with_suggestions(std::span<const std::string_view> candidates) {
  SyntaxError e(SyntaxErrorKind::UnexpectedTokenWithSuggestions);
  // Just the view of the list is stored, so the array behind it must live as long as the strings
  // it names.
  e.list = candidates;
  return e;
}

SyntaxError SyntaxError::expected(std::string_view expected, std::string_view found) {
  SyntaxError e(SyntaxErrorKind::Expected);
  e.text1 = expected;
  e.text2 = found;
  return e;
}

SyntaxError SyntaxError::with_span(SyntaxErrorKind k, Span s) {
  SyntaxError e(k);
  e.span = s;
  return e;
}

// The inner error is linked, not copied: after this call it belongs to the labelled error, and a
// later change to it shows through the label.
SyntaxError SyntaxError::with_label(Error* inner, Span span, std::string_view note) {
  SyntaxError e(SyntaxErrorKind::WithLabel);
  e.inner = inner;
  e.span = span;
  e.text1 = note;
  return e;
}

Error* new_error(Arena& arena, SourcePos lo, SourcePos hi, SyntaxError kind) {
  return arena.make<Error>(Error{Span{lo, hi}, kind});
}

Error* clone_error_box(Arena& arena, const Error& error) {
  // Texts and lists are immutable for the life of the parse, so the copy may share them; only
  // the nested errors are cells of their own. The chain of nested errors can be as long as the
  // input nests (each `yield` level of a failing parse adds one): a loop, not recursion.
  Error* copy = arena.make<Error>(error);
  // Copying a cell copies its inner pointer too, so at first the copy still points into the source
  // chain. Each step replaces that pointer by a new cell and moves on to it. For A -> B -> C, the
  // call above makes A', then the loop makes B' and C' and stops at the null after C'.
  for (Error* e = copy; e->error.inner != nullptr; e = e->error.inner) {
    e->error.inner = arena.make<Error>(*e->error.inner);
  }
  return copy;
}

void ErrorLists::move_module_only_errors() {
  // The clear after the insert makes a second call add nothing, rather than record the same errors
  // twice.
  errors.insert(errors.end(), module_only_errors.begin(), module_only_errors.end());
  module_only_errors.clear();
}

namespace {

// Writes fields in the compact form ("Name { a: 1, b: 2 }", "Name(1, 2)") or the pretty form
// (each field on its own line, indented by four spaces, followed by a comma).
class FieldWriter {
 public:
  FieldWriter(std::string& out, bool pretty, int indent)
      : out_(out), pretty_(pretty), indent_(indent) {}

  // The pretty form leaves no space after the brace because field() begins each line with its own
  // newline.
  void open(std::string_view name, bool named) {
    out_ += name;
    named_ = named;
    out_ += named ? (pretty_ ? " {" : " { ") : "(";
  }
  // Starts a field; the caller then writes its value.
  void field(std::string_view name) {
    // In the pretty form the line break and indentation separate fields, one level deeper than the
    // writer: indent 2 gives 12 spaces. In the compact form a comma goes before every field but
    // the first, which is why the fields are counted.
    if (pretty_) {
      out_ += '\n';
      out_.append(static_cast<size_t>(indent_ + 1) * 4, ' ');
    } else if (count_ > 0) {
      out_ += ", ";
    }
    count_++;
    // Tuple-like kinds show values alone, so their callers pass an empty name.
    if (named_) {
      out_ += name;
      out_ += ": ";
    }
  }
  void end_field() {
    if (pretty_) out_ += ',';
  }
  void close() {
    if (pretty_) {
      out_ += '\n';
      out_.append(static_cast<size_t>(indent_) * 4, ' ');
      out_ += named_ ? "}" : ")";
    } else {
      out_ += named_ ? " }" : ")";
    }
  }
  int inner_indent() const { return indent_ + 1; }

 private:
  std::string& out_;
  bool pretty_;
  int indent_;
  bool named_ = false;
  int count_ = 0;
};

// Declared early because the two formatters call each other: a labelled kind contains a whole
// error, and an error contains a kind.
void error_fmt(const Error& error, std::string& out, bool pretty, int indent);

}  // namespace

void syntax_error_debug_fmt(const SyntaxError& e, std::string& out, bool pretty, int indent) {
  FieldWriter w(out, pretty, indent);
  auto atom = [&](std::string_view field, Atom a) {
    w.field(field);
    debug_str(a.view(), out);
    w.end_field();
  };
  auto text = [&](std::string_view field, std::string_view t) {
    w.field(field);
    debug_str(t, out);
    w.end_field();
  };
  auto span = [&](std::string_view field, Span s) {
    w.field(field);
    span_debug_fmt(s, out);
    w.end_field();
  };
  auto chr = [&](std::string_view field, uint32_t c) {
    w.field(field);
    debug_char(c, out);
    w.end_field();
  };
  std::string_view name = syntax_error_name(e.kind);
  switch (e.kind) {
// Each macro below is the data column of a row and expands to the statements of its case. They use
// the local writer, name and lambdas, so those names are part of what the rows rely on.
#define QN_NONE out += name;
#define QN_ATOM w.open(name, false), atom({}, e.atom1), w.close();
#define QN_ATOM_ATOM w.open(name, false), atom({}, e.atom1), atom({}, e.atom2), w.close();
#define QN_CHAR w.open(name, false), chr({}, e.ch), w.close();
#define QN_TEXT_TEXT w.open(name, false), text({}, e.text1), text({}, e.text2), w.close();
#define QN_NAMED_RADIX(f) \
  w.open(name, true), w.field(#f), debug_uint(e.radix, out), w.end_field(), w.close();
#define QN_NAMED_ATOM(f) w.open(name, true), atom(#f, e.atom1), w.close();
#define QN_NAMED_CHAR(f) w.open(name, true), chr(#f, e.ch), w.close();
#define QN_NAMED_TEXT(f) w.open(name, true), text(#f, e.text1), w.close();
#define QN_NAMED_TEXT_SPAN(f, g) w.open(name, true), text(#f, e.text1), span(#g, e.span), w.close();
#define QN_NAMED_TEXT_TEXT(f, g) \
  w.open(name, true), text(#f, e.text1), text(#g, e.text2), w.close();
#define QN_NAMED_SPAN(f) w.open(name, true), span(#f, e.span), w.close();
// The elements stay on one line even in the pretty form; the list counts as a single field.
#define QN_NAMED_LIST(f)                       \
  w.open(name, true), w.field(#f), out += '['; \
  for (size_t i = 0; i < e.list.size(); i++) { \
    if (i) out += ", ";                        \
    debug_str(e.list[i], out);                 \
  }                                            \
  out += ']', w.end_field(), w.close();
// The loop in error_fmt writes the fields of a label by itself, so a change of layout here must be
// made there too.
#define QN_WITH_LABEL(f, g, h)                                                         \
  w.open(name, true), w.field(#f), error_fmt(*e.inner, out, pretty, w.inner_indent()), \
      w.end_field(), span(#g, e.span), text(#h, e.text1), w.close();
#define QN_SYNTAX_ERROR(kind_name, data) \
  case SyntaxErrorKind::kind_name:       \
    data break;
#include "lexer/syntax_error.def"
#undef QN_SYNTAX_ERROR
#undef QN_NONE
#undef QN_ATOM
#undef QN_ATOM_ATOM
#undef QN_CHAR
#undef QN_TEXT_TEXT
#undef QN_NAMED_RADIX
#undef QN_NAMED_ATOM
#undef QN_NAMED_CHAR
#undef QN_NAMED_TEXT
#undef QN_NAMED_TEXT_SPAN
#undef QN_NAMED_TEXT_TEXT
#undef QN_NAMED_SPAN
#undef QN_NAMED_LIST
#undef QN_WITH_LABEL
  }
}

namespace {

// Error { error: (lo..hi, Kind) }; the pretty form puts the pair on lines of its own. The part
// before the kind:
void error_head(const Error& error, std::string& out, bool pretty, int indent) {
  if (!pretty) {
    // Leaves a brace and a parenthesis open; error_tail closes them and must get the same pretty
    // and indent values.
    out += "Error { error: (";
    span_debug_fmt(error.span, out);
    out += ", ";
    return;
  }
  std::string pad1(static_cast<size_t>(indent + 1) * 4, ' ');
  std::string pad2(static_cast<size_t>(indent + 2) * 4, ' ');
  out += "Error {\n" + pad1 + "error: (\n" + pad2;
  span_debug_fmt(error.span, out);
  out += ",\n" + pad2;
}

// ... and the part after it.
void error_tail(std::string& out, bool pretty, int indent) {
  if (!pretty) {
    out += ") }";
    return;
  }
  out += ",\n";
  out.append(static_cast<size_t>(indent + 1) * 4, ' ');
  out += "),\n";
  out.append(static_cast<size_t>(indent) * 4, ' ');
  out += '}';
}

// A WithLabel error holds the error it labels, which may be labelled again, as deep as the input
// nests: the chain is written in a loop, the labels' heads on the way in and their tails on the
// way out.
void error_fmt(const Error& error, std::string& out, bool pretty, int indent) {
  // What is needed to finish a label once everything nested in it has been written. The writer is
  // kept as well, since its field count decides whether a comma comes before the next field.
  struct Label {
    const Error* error;
    int indent;
    FieldWriter writer;
  };
  std::vector<Label> labels;
  const Error* e = &error;
  for (;;) {
    error_head(*e, out, pretty, indent);
    // The kind stands two levels inside its error, at the depth of pad2 in error_head. With indent
    // 0 the kind is at level 2 and its fields at level 3, so an error nested in a label continues
    // with indent 3.
    int kind_indent = pretty ? indent + 2 : 0;
    if (e->error.kind != SyntaxErrorKind::WithLabel || e->error.inner == nullptr) {
      syntax_error_debug_fmt(e->error, out, pretty, kind_indent);
      error_tail(out, pretty, indent);
      break;
    }
    // This reference holds until the next emplace_back, which may move the elements; it is not
    // used beyond this pass.
    Label& l = labels.emplace_back(Label{e, indent, FieldWriter(out, pretty, kind_indent)});
    l.writer.open(syntax_error_name(SyntaxErrorKind::WithLabel), true);
    l.writer.field("inner");
    indent = l.writer.inner_indent();
    e = e->error.inner;
  }
  // The innermost label was pushed last and is finished first, so the brackets close in the
  // reverse of the order they opened.
  while (!labels.empty()) {
    Label& l = labels.back();
    l.writer.end_field();
    l.writer.field("span");
    span_debug_fmt(l.error->error.span, out);
    l.writer.end_field();
    l.writer.field("note");
    debug_str(l.error->error.text1, out);
    l.writer.end_field();
    l.writer.close();
    // Takes the indent saved with the label, because the local one has by now advanced to the
    // innermost error.
    error_tail(out, pretty, l.indent);
    labels.pop_back();
  }
}

}  // namespace

void error_debug_fmt(const Error& error, std::string& out, bool pretty) {
  error_fmt(error, out, pretty, 0);
}

std::string render_error(const Error& error, bool pretty) {
  std::string out;
  error_debug_fmt(error, out, pretty);
  return out;
}

}  // namespace quern
