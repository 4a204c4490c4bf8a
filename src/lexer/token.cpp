/*
 * Turns token kinds and token values into text and atoms: wording for error messages, debug
 * renderings and keyword spellings. One table, indexed by the kind's number, answers what depends
 * on the kind alone. Where the answer also depends on a value, its variant is checked against the
 * kind first, and a mismatch ends in an internal error whose message comes from the debug renderer
 * at the end. The keyword atoms are the only state kept between calls, and they are built on first
 * use.
 */
#include "lexer/token.h"

#include <array>

#include "common/arena.h"
#include "common/assert.h"
#include "common/debug_fmt.h"
#include "lexer/error.h"

namespace quern {

namespace {

// Keyword rows always have a null display, so one spelling serves both as found and as expected
// text.
struct KindInfo {
  std::string_view name;
  const char* text;     // found text of a kind without value (nullptr: depends on the value)
  const char* display;  // expected text (nullptr: the found text)
};

// token.h includes the same token_kind.def to make the enumerators, so row n describes the kind
// with code n.
constexpr KindInfo kKinds[] = {
#define QN_TOKEN(name, text, display) {#name, text, display},
#define QN_WORD(name, spelling) {#name, spelling, nullptr},
#include "lexer/token_kind.def"
#undef QN_TOKEN
#undef QN_WORD
};
// info() indexes without a bounds check and relies on there being a row for each kind.
static_assert(std::size(kKinds) == kTokenKindCount);

const KindInfo& info(TokenKind kind) { return kKinds[code(kind)]; }

// Never returns; a null value appears as "None" at the end of the message.
[[noreturn]] void value_mismatch(const TokenValue* value) {
  std::string msg = "internal error: entered unreachable code: ";
  optional_token_value_debug_fmt(value, msg);
  QN_UNREACHABLE(msg);
}

// A null pointer counts as a mismatch. The check matters because the in-place setters leave the
// fields of other variants as they were, so reading the wrong variant would yield stale data.
const TokenValue& expect_value(const TokenValue* value, TokenValue::Kind kind) {
  if (value == nullptr || value->kind != kind) value_mismatch(value);
  return *value;
}

}  // namespace

std::string_view token_kind_name(TokenKind kind) { return info(kind).name; }

// The range test comes first, since kinds outside the words can have a text in the table too:
// PlusEq (31) lies below await (76) and gives an empty view.
std::string_view keyword_spelling(TokenKind kind) {
  if (code(kind) < code(TokenKind::AwaitKw) || code(kind) > code(TokenKind::TargetKw)) return {};
  return info(kind).text;
}

Atom keyword_atom(TokenKind kind) {
  // Words of up to seven bytes are inline atoms; the longer ones get entries that live for the
  // process. The table is built once, under the guard of a function-local static.
  static const std::array<Atom, kTokenKindCount> kAtoms = [] {
    // There is a slot for each of the 165 kinds, so the kind's code is the index without an
    // offset; only slots 76 to 160 are filled.
    std::array<Atom, kTokenKindCount> atoms{};
    for (size_t k = code(TokenKind::AwaitKw); k <= code(TokenKind::TargetKw); k++) {
      atoms[k] = permanent_atom(kKinds[k].text);
    }
    return atoms;
  }();
  QN_ASSERT(!keyword_spelling(kind).empty(), "keyword_atom of a kind that is no keyword");
  return kAtoms[code(kind)];
}

// Kinds with a case of their own need a matching value; for the others the pointer is not looked
// at and may be null. For example, the regex /ab/g gives "regexp literal (ab, g)".
std::string token_to_string(TokenKind kind, const TokenValue* value) {
  std::string out;
  switch (kind) {
    case TokenKind::StrLit: {
      const TokenValue& v = expect_value(value, TokenValue::Kind::Str);
      out += "string literal (";
      debug_str(v.text.view(), out);
      out += ", ";
      out += v.raw.view();
      out += ')';
      return out;
    }
    case TokenKind::NumLit: {
      const TokenValue& v = expect_value(value, TokenValue::Kind::Num);
      out += "numeric literal (";
      display_f64(v.num, out);
      out += ", ";
      out += v.raw.view();
      out += ')';
      return out;
    }
    case TokenKind::BigIntLit: {
      const TokenValue& v = expect_value(value, TokenValue::Kind::BigInt);
      out += "bigint literal (";
      // The value is written in decimal whatever the base in the source, so 0x10n shows 16 before
      // its raw text.
      v.bigint.write_decimal(out);
      out += ", ";
      out += v.raw.view();
      out += ')';
      return out;
    }
    case TokenKind::RegexLit: {
      const TokenValue& v = expect_value(value, TokenValue::Kind::Regex);
      out += "regexp literal (";
      out += v.text.view();
      out += ", ";
      out += v.regex_flags().view();
      out += ')';
      return out;
    }
    case TokenKind::TemplateToken: {
      const TokenValue& v = expect_value(value, TokenValue::Kind::Template);
      out += "template token (";
      out += v.raw.view();
      out += ')';
      return out;
    }
    // The raw text is there even when an invalid escape leaves the chunk without cooked text. It
    // excludes the delimiters: a head written `a${ prints as a.
    case TokenKind::NoSubstitutionTemplate:
    case TokenKind::TemplateHead:
    case TokenKind::TemplateMiddle:
    case TokenKind::TemplateTail:
      out += expect_value(value, TokenValue::Kind::Template).raw.view();
      return out;
    case TokenKind::JSXName:
      out += "jsx name (";
      out += expect_value(value, TokenValue::Kind::Word).text.view();
      out += ')';
      return out;
    case TokenKind::JSXTextRun:
      out += "jsx text (";
      out += expect_value(value, TokenValue::Kind::Str).raw.view();
      out += ')';
      return out;
    case TokenKind::Identifier:
      out += expect_value(value, TokenValue::Kind::Word).text.view();
      return out;
    case TokenKind::LexingError:
      out += "<lexing error: ";
      error_debug_fmt(*expect_value(value, TokenValue::Kind::Error).error, out);
      out += '>';
      return out;
    default:
      break;
  }
  // A kind whose row has a null text must be handled by a case above, or the assertion fails.
  const char* text = info(kind).text;
  QN_ASSERT(text != nullptr, "token_to_string of a kind without text");
  out += text;
  return out;
}

// Either display or text must be set for the kind, since a string view cannot be read from a null
// pointer.
std::string_view token_kind_display_fmt(TokenKind kind) {
  const KindInfo& k = info(kind);
  QN_ASSERT(kind != TokenKind::NoToken, "token_kind_display_fmt of NoToken");
  return k.display != nullptr ? k.display : k.text;
}

// Reserved words such as await (76) give none here, and so does Identifier, whose name is in its
// value rather than in its kind.
std::optional<Atom> known_ident_token_to_atom(TokenKind kind) {
  if (!is_contextual_word_kind(kind)) return std::nullopt;
  return keyword_atom(kind);
}

// Only an Identifier reads the value and the atom table; for a keyword the kind is enough and the
// value may be null.
std::optional<Atom> word_token_to_atom(TokenKind kind, const TokenValue* value, AtomTable& atoms) {
  if (kind == TokenKind::Identifier) {
    return expect_value(value, TokenValue::Kind::Word).text.atom(atoms);
  }
  if (is_reserved_word_kind(kind) || is_contextual_word_kind(kind)) return keyword_atom(kind);
  return std::nullopt;
}

// The text slices can be shared, as they live as long as the parse. The error is held by pointer,
// so a plain copy would leave both values referring to one cell.
TokenValue clone_token_value(Arena& arena, const TokenValue& value) {
  TokenValue copy = value;
  // A Template whose cooked text is valid has a null error, hence the further test before cloning.
  bool holds_error =
      value.kind == TokenValue::Kind::Error || value.kind == TokenValue::Kind::Template;
  if (holds_error && copy.error != nullptr) copy.error = clone_error_box(arena, *copy.error);
  return copy;
}

void token_value_debug_fmt(const TokenValue& v, std::string& out) {
  switch (v.kind) {
    case TokenValue::Kind::None:
      out += "None";
      return;
    case TokenValue::Kind::Word:
      out += "Word(";
      debug_str(v.text.view(), out);
      out += ')';
      return;
    case TokenValue::Kind::Template:
      out += "Template { raw: ";
      debug_str(v.raw.view(), out);
      out += ", cooked: ";
      // A set error means that the cooked text is unused, so only one of the two is shown. The
      // parenthesis opened in either branch is closed after them.
      if (v.error != nullptr) {
        out += "Err(";
        error_debug_fmt(*v.error, out);
      } else {
        out += "Ok(";
        debug_str(v.text.view(), out);
      }
      out += ") }";
      return;
    case TokenValue::Kind::Str:
      out += "Str { value: ";
      debug_str(v.text.view(), out);
      out += ", raw: ";
      debug_str(v.raw.view(), out);
      out += " }";
      return;
    case TokenValue::Kind::Regex:
      out += "Regex { value: ";
      debug_str(v.text.view(), out);
      out += ", flags: ";
      debug_str(v.regex_flags().view(), out);
      out += " }";
      return;
    case TokenValue::Kind::Num:
      out += "Num { value: ";
      debug_f64(v.num, out);
      out += ", raw: ";
      debug_str(v.raw.view(), out);
      out += " }";
      return;
    case TokenValue::Kind::BigInt:
      out += "BigInt { value: ";
      v.bigint.write_decimal(out);
      out += ", raw: ";
      debug_str(v.raw.view(), out);
      out += " }";
      return;
    case TokenValue::Kind::Error:
      out += "Error(";
      // Unlike in a Template, the error must be set here: it is dereferenced without a test.
      error_debug_fmt(*v.error, out);
      out += ')';
      return;
  }
}

// A null pointer and a value of kind None read the same, so "Some(None)" never appears.
void optional_token_value_debug_fmt(const TokenValue* value, std::string& out) {
  if (value == nullptr || value->kind == TokenValue::Kind::None) {
    out += "None";
    return;
  }
  out += "Some(";
  token_value_debug_fmt(*value, out);
  out += ')';
}

}  // namespace quern
