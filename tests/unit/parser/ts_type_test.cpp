// TypeScript types: every type form with its precedence, annotations, type parameters and
// arguments, return types with predicates, type arguments in expressions, and the memo that keeps
// nested speculative reads linear.

#include <gtest/gtest.h>

#include <string>

#include "ast/ts_ops.h"
#include "lexer/error.h"
#include "parse_helper.h"
#include "quern_dump/parse_output.h"

namespace quern::testing {
namespace {

// ---- A compact shape of a type, so that expectations read like the source ---------------------

void shape(const TsType& t, std::string& out);

// Recurses into the left side first, so the names come out in source order: for A.B.C the outer
// node holds A.B on the left and C on the right, and the output is "A.B.C". A name that is not
// qualified must be a plain identifier, which the else branch relies on without a check.
void shape_name(const TsEntityName& n, std::string& out) {
  if (const TsQualifiedName* q = n.as_TsQualifiedName()) {
    shape_name(q->left, out);
    out += '.';
    out += q->right.sym.view();
  } else {
    out += n.as_Ident()->sym.view();
  }
}

// A null pointer means that no list was written and adds nothing, while a list that is present but
// empty adds "<>". The two cases therefore stay distinct in the expectations.
void shape_args(const TsTypeParamInstantiation* args, std::string& out) {
  if (args == nullptr) return;
  out += '<';
  for (uint32_t i = 0; i < args->params.size; i++) {
    if (i) out += ", ";
    shape(args->params[i], out);
  }
  out += '>';
}

// Modifiers are written in the fixed order const, in, out, whatever order the source had, so "<out
// in T>" comes out as "<in out T>". The same routine serves infer types and the key of a mapped
// type, because both hold their name and constraint in a type parameter.
void shape_param(const TsTypeParam& p, std::string& out) {
  if (p.is_const) out += "const ";
  if (p.is_in) out += "in ";
  if (p.is_out) out += "out ";
  out += p.name.sym.view();
  if (!p.constraint.is_none()) {
    out += " extends ";
    shape(p.constraint, out);
  }
  if (!p.default_.is_none()) {
    out += " = ";
    shape(p.default_, out);
  }
}

// As with type arguments, null adds nothing and an empty declaration adds "<>", which the row for
// "<>" in the type parameter tests depends on.
void shape_params(const TsTypeParamDecl* d, std::string& out) {
  if (d == nullptr) return;
  out += '<';
  for (uint32_t i = 0; i < d->params.size; i++) {
    if (i) out += ", ";
    shape_param(d->params[i], out);
  }
  out += '>';
}

// Patterns are reduced to markers: "(...a) => T" becomes "(...rest) => T" whatever the rest
// parameter is called, and the types of rest, array and object parameters are left out. A test
// that cares about those has to look at the tree itself. The return annotation is dereferenced
// unchecked, so a function type must carry one.
void shape_fn(const List<TsFnParam>& params, const TsTypeAnn* ret, std::string& out) {
  out += '(';
  for (uint32_t i = 0; i < params.size; i++) {
    if (i) out += ", ";
    const TsFnParam& p = params[i];
    if (const BindingIdent* b = p.as_Ident()) {
      out += b->id.sym.view();
      // The "?" comes from a flag on the identifier, not from the type, so "(a?) => T" shows it
      // even though the parameter has no annotation.
      if (b->id.optional) out += '?';
      if (b->type_ann) {
        out += ": ";
        shape(b->type_ann->type_ann, out);
      }
    } else if (p.as_Rest()) {
      out += "...rest";
    } else if (p.as_Array()) {
      out += "[..]";
    } else {
      out += "{..}";
    }
  }
  out += ") => ";
  shape(ret->type_ann, out);
}

// The switch has no default, which lets a compiler that warns about unhandled enumerators point at
// a newly added kind. Until it gets a case, such a kind prints "?" and fails the comparison.
const char* keyword_text(TsKeywordTypeKind k) {
  switch (k) {
    case TsKeywordTypeKind::TsAnyKeyword:
      return "any";
    case TsKeywordTypeKind::TsUnknownKeyword:
      return "unknown";
    case TsKeywordTypeKind::TsNumberKeyword:
      return "number";
    case TsKeywordTypeKind::TsObjectKeyword:
      return "object";
    case TsKeywordTypeKind::TsBooleanKeyword:
      return "boolean";
    case TsKeywordTypeKind::TsBigIntKeyword:
      return "bigint";
    case TsKeywordTypeKind::TsStringKeyword:
      return "string";
    case TsKeywordTypeKind::TsSymbolKeyword:
      return "symbol";
    case TsKeywordTypeKind::TsVoidKeyword:
      return "void";
    case TsKeywordTypeKind::TsUndefinedKeyword:
      return "undefined";
    case TsKeywordTypeKind::TsNullKeyword:
      return "null";
    case TsKeywordTypeKind::TsNeverKeyword:
      return "never";
    case TsKeywordTypeKind::TsIntrinsicKeyword:
      return "intrinsic";
  }
  return "?";
}

// Keeps four states apart: absent gives nothing, a bare modifier gives "T", and the signed ones
// give "+" or "-". So "{ readonly [K in T]?: V }" reads "mapped(T[K extends T]T: V)", with the
// first T for readonly and the last for the question mark.
const char* modifier_text(const Opt<TsMappedTypeModifier>& m) {
  if (!m.present) return "";
  switch (m.value) {
    case TsMappedTypeModifier::True:
      return "T";
    case TsMappedTypeModifier::Plus:
      return "+";
    case TsMappedTypeModifier::Minus:
      return "-";
  }
  return "?";
}

// The parentheses are added for every list, whether or not the source had any, so that grouping
// shows in the text: "A | B & C" becomes "(A | (B & C))". Parentheses from the source appear as
// "paren(...)" instead and cannot be mistaken for these.
void shape_list(const List<TsType>& types, const char* sep, std::string& out) {
  out += '(';
  for (uint32_t i = 0; i < types.size; i++) {
    if (i) out += sep;
    shape(types[i], out);
  }
  out += ')';
}

// Walks the tree depth first and appends to one shared string. A form that matches no branch adds
// nothing, so a new type form needs a branch here before its expectations can mean anything.
void shape(const TsType& t, std::string& out) {
  if (auto* k = t.as_TsKeywordType()) {
    out += keyword_text(k->kind);
  } else if (t.as_TsThisType()) {
    out += "this";
  } else if (auto* f = t.as_TsFnOrConstructorType()) {
    if (auto* fn = f->as_TsFnType()) {
      out += "fn";
      shape_params(fn->type_params, out);
      shape_fn(fn->params, fn->type_ann, out);
    } else {
      auto* c = f->as_TsConstructorType();
      out += c->is_abstract ? "abstract new" : "new";
      shape_params(c->type_params, out);
      shape_fn(c->params, c->type_ann, out);
    }
  } else if (auto* r = t.as_TsTypeRef()) {
    shape_name(r->type_name, out);
    shape_args(r->type_params, out);
  } else if (auto* q = t.as_TsTypeQuery()) {
    out += "typeof ";
    if (auto* n = q->expr_name.as_TsEntityName()) {
      shape_name(*n, out);
    } else {
      // The module argument of an import query is not shown here, so a test that uses this form
      // checks the kind of the operand but not its contents.
      out += "import(..)";
    }
    shape_args(q->type_args, out);
  } else if (auto* l = t.as_TsTypeLit()) {
    // Members are counted, not printed. "{ a: T; b(): U }" gives "{2 members}", which is enough to
    // tell a type literal from a mapped type.
    out += "{" + std::to_string(l->members.size) + " members}";
  } else if (auto* a = t.as_TsArrayType()) {
    shape(a->elem_type, out);
    out += "[]";
  } else if (auto* tu = t.as_TsTupleType()) {
    out += '[';
    for (uint32_t i = 0; i < tu->elem_types.size; i++) {
      if (i) out += ", ";
      const TsTupleElement& e = tu->elem_types[i];
      // A label is itself a pattern: none for a plain element, a rest pattern for "...rest: T[]",
      // and an identifier for "x?: U". Dots in front of the type rather than the label belong to
      // the element type, so "[a: ...T]" prints them after the colon.
      if (const Pat& lb = e.label; !lb.is_none()) {
        if (auto* rest = lb.as_Rest()) {
          out += "...";
          out += rest->arg.as_Ident()->id.sym.view();
        } else {
          out += lb.as_Ident()->id.sym.view();
          if (lb.as_Ident()->id.optional) out += '?';
        }
        out += ": ";
      }
      shape(e.ty, out);
    }
    out += ']';
  } else if (auto* o = t.as_TsOptionalType()) {
    shape(o->type_ann, out);
    out += '?';
  } else if (auto* rt = t.as_TsRestType()) {
    out += "...";
    shape(rt->type_ann, out);
  } else if (auto* ui = t.as_TsUnionOrIntersectionType()) {
    if (auto* u = ui->as_TsUnionType()) {
      shape_list(u->types, " | ", out);
    } else {
      shape_list(ui->as_TsIntersectionType()->types, " & ", out);
    }
  } else if (auto* c = t.as_TsConditionalType()) {
    // Braces mark where a conditional type begins and ends, which shows the nesting without any
    // parentheses in the source: the false branch of "A extends B ? C : D extends E ? F : G"
    // appears as its own braced group.
    out += '{';
    shape(c->check_type, out);
    out += " extends ";
    shape(c->extends_type, out);
    out += " ? ";
    shape(c->true_type, out);
    out += " : ";
    shape(c->false_type, out);
    out += '}';
  } else if (auto* in = t.as_TsInferType()) {
    out += "infer ";
    // Printing through the parameter routine makes a constraint visible, which is how the tests
    // tell "infer U extends X" as one node from a conditional type that checks "infer U".
    shape_param(*in->type_param, out);
  } else if (auto* p = t.as_TsParenthesizedType()) {
    out += "paren(";
    shape(p->type_ann, out);
    out += ')';
  } else if (auto* op = t.as_TsTypeOperator()) {
    out += enum_text(op->op);
    out += ' ';
    shape(op->type_ann, out);
  } else if (auto* ia = t.as_TsIndexedAccessType()) {
    // The flag is printed as "ro:" rather than as the word, so that it cannot be confused with the
    // readonly type operator, which is a node of its own.
    if (ia->readonly) out += "ro:";
    shape(ia->obj_type, out);
    out += '[';
    shape(ia->index_type, out);
    out += ']';
  } else if (auto* m = t.as_TsMappedType()) {
    out += "mapped(";
    out += modifier_text(m->readonly);
    out += '[';
    // The type after "in" is stored as the constraint of the key parameter, so "[K in T]" is
    // printed as "[K extends T]".
    shape_param(*m->type_param, out);
    if (!m->name_type.is_none()) {
      out += " as ";
      shape(m->name_type, out);
    }
    out += ']';
    out += modifier_text(m->optional);
    // The value type is optional: "{ [K in T] }" has none and prints without a colon.
    if (!m->type_ann.is_none()) {
      out += ": ";
      shape(m->type_ann, out);
    }
    out += ')';
  } else if (auto* lt = t.as_TsLitType()) {
    if (auto* n = lt->lit.as_Number()) {
      // Uses the raw text instead of the value, so the spelling is checked too: "-0x10" stays
      // "-0x10" and is not turned into -16.
      out += n->raw.value.view();
    } else if (auto* s = lt->lit.as_Str()) {
      out += s->raw.value.view();
    } else if (auto* b = lt->lit.as_Bool()) {
      out += b->value ? "true" : "false";
    } else if (auto* bi = lt->lit.as_BigInt()) {
      out += bi->raw.value.view();
    } else {
      auto* tpl = lt->lit.as_Tpl();
      out += '`';
      for (uint32_t i = 0; i < tpl->quasis.size; i++) {
        out += tpl->quasis[i].raw.view();
        // A template has one more text piece than it has types. For `a${A}b${B | C}c` the pieces
        // are a, b and c around two types, so this test skips the substitution after the last
        // piece.
        if (i < tpl->types.size) {
          out += "${";
          shape(tpl->types[i], out);
          out += '}';
        }
      }
      out += '`';
    }
  } else if (auto* pr = t.as_TsTypePredicate()) {
    if (pr->asserts) out += "asserts ";
    if (pr->param_name.as_TsThisType()) {
      out += "this";
    } else {
      out += pr->param_name.as_Ident()->sym.view();
    }
    // The annotation is missing for a bare "asserts x" and present for "x is T" and "asserts x is
    // T".
    if (pr->type_ann) {
      out += " is ";
      shape(pr->type_ann->type_ann, out);
    }
  } else if (auto* im = t.as_TsImportType()) {
    out += "import(";
    // The raw text includes the quotes, so import("m") prints them without adding any here.
    out += im->arg.raw.value.view();
    if (im->attributes) out += ", {with}";
    out += ')';
    if (!im->qualifier.is_none()) {
      out += '.';
      shape_name(im->qualifier, out);
    }
    shape_args(im->type_args, out);
  }
}

std::string shape_of(const TsType& t) {
  std::string out;
  shape(t, out);
  return out;
}

// Joins the recorded errors with line breaks, in the order in which they were stored. An empty
// string means that none were recorded; a fatal error is returned through the result and does not
// come from here.
std::string errors_of(Parser& p) {
  std::string out;
  for (const Error* e : p.lexer.errors.errors) {
    if (!out.empty()) out += '\n';
    out += render_error(*e);
  }
  return out;
}

// Reads `: <text>` as an annotation (so the type is read as the parser reads every type) and
// tells the shape, the token left current, the errors, or the fatal error.
struct Read {
  std::string shape;   // empty on a fatal error
  std::string fatal;   // the fatal error's rendering
  std::string rest;    // the token left current ("" at the end of input)
  std::string errors;  // recorded errors
  Span span;           // the type's span, relative to the text (the ": " excluded)
};

Read read_type(std::string_view text) {
  // The prefix moves everything by two bytes, and rendered positions count from 1, so the first
  // character of the text shows up as 3 in the error expectations. For "A[K" the input ends at
  // 6..6: two bytes of prefix, three of text, plus one.
  std::string src = ": " + std::string(text);
  TestParser t(src);
  Read r;
  Result<TsTypeAnn*> ann = t->parse_type_annotation(true, t->current.lo);
  if (!ann.ok()) {
    r.fatal = render_error(*ann.error());
  } else {
    r.shape = shape_of(ann.value()->type_ann);
    Span s = ts_type_span(ann.value()->type_ann);
    // Subtracting the position of the text's first byte gives offsets from zero, so "| A" yields
    // {2, 3} for the lone operand.
    r.span = {s.lo - t.at(2), s.hi - t.at(2)};
  }
  // Taken after a failure as well as after a success. At the end of input the field stays empty,
  // which lets a test tell "nothing left" from a leftover token.
  if (!t->is(TokenKind::EndOfFile)) r.rest = std::string(t->current_token_text());
  r.errors = errors_of(t.p());
  return r;
}

// The "fatal " prefix keeps a failure from passing as a shape. Recorded errors are dropped, so
// tables that go through this helper say nothing about them; use read_type where they matter.
std::string shape_or_fatal(std::string_view text) {
  Read r = read_type(text);
  return r.fatal.empty() ? r.shape : "fatal " + r.fatal;
}

// ---- The type grammar --------------------------------------------------------------------------

TEST(TsType, FormsAndPrecedence) {
  struct Case {
    const char* text;
    const char* shape;
  };
  // The failing row shows that a function type is not accepted as an operand of a union. In "A |
  // () => B" the "(" is taken as the start of a parenthesized type, and the ")" right after it, at
  // 8..9 once the prefix is counted, is the token that does not fit.
  const Case cases[] = {
      // conditional types nest to the right, never in the extends operand
      {"A extends B ? C : D extends E ? F : G", "{A extends B ? C : {D extends E ? F : G}}"},
      {"A extends B ? C extends D ? 1 : 2 : 3", "{A extends B ? {C extends D ? 1 : 2} : 3}"},
      // unions, intersections and a leading operator
      {"A | B & C", "(A | (B & C))"},
      {"| A | B", "(A | B)"},
      {"& A & B", "(A & B)"},
      {"| A", "A"},
      {"keyof A | B", "(keyof A | B)"},
      // type operators and postfix forms
      {"keyof T[]", "keyof T[]"},
      {"keyof readonly T[]", "keyof readonly T[]"},
      {"readonly string[]", "readonly string[]"},
      // an escaped word is no keyword, yet still the modifier that marks an indexed access
      {"\\u0072eadonly T[K]", "ro:T[K]"},
      {"\\u0072eadonly T[]", "T[]"},
      {"unique symbol", "unique symbol"},
      {"T[][]", "T[][]"},
      {"A[K][L]", "A[K][L]"},
      {"A[B extends C ? D : E]", "A[{B extends C ? D : E}]"},
      // function and constructor types; the lookahead at "("
      {"() => void", "fn() => void"},
      {"(...a) => T", "fn(...rest) => T"},
      {"(a) => T", "fn(a) => T"},
      {"(a: T) => U", "fn(a: T) => U"},
      {"(a?) => T", "fn(a?) => T"},
      {"([a, b]) => T", "fn([..]) => T"},
      {"({a}) => T", "fn({..}) => T"},
      {"(this: W, a) => T", "fn(this: W, a) => T"},
      {"(A)", "paren(A)"},
      {"(A | B)", "paren((A | B))"},
      {"(void)", "paren(void)"},
      {"(a) | b", "(paren(a) | b)"},
      {"<T>(x: T) => T", "fn<T>(x: T) => T"},
      {"<T,>() => T", "fn<T>() => T"},
      {"<const T>() => T", "fn<const T>() => T"},
      {"new () => T", "new() => T"},
      {"abstract new () => T", "abstract new() => T"},
      {"abstract", "abstract"},
      {"() => A | B", "fn() => (A | B)"},
      {"() => () => A", "fn() => fn() => A"},
      {"A | () => B",
       "fatal Error { error: (8..9, Unexpected { got: \")\", expected: \"an "
       "identifier, void, yield, null, await, break, a string literal, a numeric "
       "literal, true, false, `, -, import, this, typeof, {, [, (\" }) }"},
      // return types are full types: the conditional belongs to the function type
      {"A extends () => B extends C ? D : E ? F : G",
       "{A extends fn() => {B extends C ? D : E} ? F : G}"},
      // predicates after "=>"
      {"(x: any) => x is string", "fn(x: any) => x is string"},
      {"(x) => asserts x", "fn(x) => asserts x"},
      {"new (x) => asserts x is T", "new(x) => asserts x is T"},
      {"() => this is T", "fn() => this is T"},
  };
  // The source text is streamed into the assertion because a loop over a table would otherwise not
  // tell which row failed.
  for (const Case& c : cases) EXPECT_EQ(shape_or_fatal(c.text), c.shape) << c.text;
}

// An "extends" after "infer U" can start a constraint or a conditional type. The rows pin down
// which one wins: the constraint, in an extends operand or a tuple inside it, and also where no
// "?" follows; the conditional type, at the top level or in parentheses when a "?" does follow.
TEST(TsType, InferConstraints) {
  struct Case {
    const char* text;
    const char* shape;
  };
  const Case cases[] = {
      {"T extends infer U ? U : never", "{T extends infer U ? U : never}"},
      // directly in an extends operand the constraint stays, even before "?"
      {"T extends infer U extends string ? U : never",
       "{T extends infer U extends string ? U : never}"},
      {"T extends [infer U extends string] ? U : never",
       "{T extends [infer U extends string] ? U : never}"},
      // inside parentheses the "extends" belongs to a conditional around the infer type
      {"T extends (infer U extends string ? 1 : 2) ? 3 : 4",
       "{T extends paren({infer U extends string ? 1 : 2}) ? 3 : 4}"},
      {"infer U extends X ? Y : Z", "{infer U extends X ? Y : Z}"},
      {"infer U extends X", "infer U extends X"},
      // the constraint is a non-conditional type; a failed one leaves no constraint
      {"T extends infer U extends A | B ? 1 : 2", "{T extends infer U extends (A | B) ? 1 : 2}"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape_or_fatal(c.text), c.shape) << c.text;
}

// These types end at the line break without any error, and the first token of the next line stays
// current for the caller. Checking the leftover token matters as much as the shape, since a parser
// that swallowed it could still give the right tree.
TEST(TsType, LineBreaksEndTypes) {
  struct Case {
    const char* text;
    const char* shape;
    const char* rest;
  };
  const Case cases[] = {
      {"A\nextends B ? C : D", "A", "extends"},
      {"T\n[]", "T", "["},
      {"Foo\n<T>", "Foo", "<"},
      {"typeof a\n<T>", "typeof a", "<"},
      {"this\nis T", "this", "is"},
  };
  for (const Case& c : cases) {
    Read r = read_type(c.text);
    // The shape is empty after a fatal error, so such a failure is caught by this comparison too.
    EXPECT_EQ(r.shape, c.shape) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
  }
}

// Offsets are half open and count from the start of the text. "A[K][L]" is {0, 7}, which shows
// that the outer access starts at the object and not at its own bracket.
TEST(TsType, Spans) {
  struct Case {
    const char* text;
    Span span;
  };
  const Case cases[] = {
      {"| A", {2, 3}},      // the lone operand keeps its own span
      {"| A | B", {0, 7}},  // a union with a leading bar starts at the bar
      {"& A & B", {0, 7}},  //
      {"abstract new () => T", {0, 20}},
      {"A[K][L]", {0, 7}},
      {"-1", {0, 2}},
      {"A extends B ? C : D", {0, 19}},
  };
  for (const Case& c : cases) {
    Read r = read_type(c.text);
    EXPECT_EQ(r.span, c.span) << c.text;
  }
}

// These failures stop the read. Where the input just ends, the error is an empty span at the end:
// "A extends B" has 11 bytes, so with the prefix and counting from 1 it sits at 14..14. The tuple
// error covers the whole tuple instead, 3..20 for 17 bytes.
TEST(TsType, Errors) {
  struct Case {
    const char* text;
    const char* fatal;
  };
  const Case cases[] = {
      {"A extends B", "Error { error: (14..14, Expected(\"?\", \"<eof>\")) }"},
      {"A extends B ? C", "Error { error: (18..18, Expected(\":\", \"<eof>\")) }"},
      {"A[K", "Error { error: (6..6, Expected(\"]\", \"<eof>\")) }"},
      {"A |", "Error { error: (6..6, Eof) }"},
      {"(A", "Error { error: (5..5, Expected(\")\", \"<eof>\")) }"},
      {"- x",
       "Error { error: (5..6, Unexpected { got: \"x\", expected: \"numeric literal or "
       "bigint literal\" }) }"},
      {"[string?, number]", "Error { error: (3..20, TsRequiredAfterOptional) }"},
      {"[a b]", "Error { error: (6..7, Expected(\",\", \"b\")) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_type(c.text).fatal, c.fatal) << c.text;
}

// ---- Primary types -----------------------------------------------------------------------------

TEST(TsPrimaryType, Forms) {
  struct Case {
    const char* text;
    const char* shape;
  };
  // Several rows are near misses of another form: "asserts.x" and "string.Foo" are qualified names
  // although they begin with a special word, "{ readonly a: T }" is a type literal and not a
  // mapped type, and the ">>" in "Array<Array<number>>" has to close two lists. A labelled tuple
  // with a required element after an optional one, "[a?: string, number]", is not fatal, unlike
  // the unlabelled row in the error table above.
  const Case cases[] = {
      {"string", "string"},
      {"undefined", "undefined"},
      {"null", "null"},
      {"intrinsic", "intrinsic"},
      {"string.Foo", "string.Foo"},
      {"A.B.C", "A.B.C"},
      {"Foo<T>", "Foo<T>"},
      {"Array<Array<number>>", "Array<Array<number>>"},
      {"Foo<<T>(x: T) => T>", "Foo<fn<T>(x: T) => T>"},
      {"Map<A, B,>", "Map<A, B>"},
      {"await", "await"},
      {"yield", "yield"},
      {"asserts", "asserts"},
      {"asserts.x", "asserts.x"},
      {"this", "this"},
      {"this is string", "this is string"},
      {"asserts this", "asserts this"},
      {"asserts this is T", "asserts this is T"},
      {"typeof a.b.default", "typeof a.b.default"},
      {"typeof a<T>", "typeof a<T>"},
      {"typeof import(\"m\")", "typeof import(..)"},
      {"import(\"m\")", "import(\"m\")"},
      {"import(\"m\",)", "import(\"m\")"},
      {"import(\"m\", { with: {} })", "import(\"m\", {with})"},
      {"import(\"m\").a.b<T>", "import(\"m\").a.b<T>"},
      {"\"s\"", "\"s\""},
      {"1", "1"},
      {"1n", "1n"},
      {"true", "true"},
      {"-1", "-1"},
      {"-0x10", "-0x10"},
      {"-1n", "-1n"},
      {"`a${T}b`", "`a${T}b`"},
      {"`a${A}b${B | C}c`", "`a${A}b${(B | C)}c`"},
      {"`plain`", "`plain`"},
      {"{}", "{0 members}"},
      {"{ a: T; b(): U }", "{2 members}"},
      {"{ [k: string]: V }", "{1 members}"},
      {"{ readonly a: T }", "{1 members}"},
      {"[]", "[]"},
      {"[a, b,]", "[a, b]"},
      {"[x?: string]", "[x?: string]"},
      {"[string?, ...number[]]", "[string?, ...number[]]"},
      {"[...rest: T[]]", "[...rest: T[]]"},
      {"[a: ...T]", "[a: ...T]"},
      {"[a?: string, number]", "[a?: string, number]"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape_or_fatal(c.text), c.shape) << c.text;
}

// The minus sign and the digits are separate tokens that end up in one literal, so the sign has to
// reach the value while the spans stay distinguishable.
TEST(TsPrimaryType, NegativeLiteralsKeepTheNumberSpanAndValue) {
  TestParser t(": -0x10");
  Result<TsTypeAnn*> ann = t->parse_type_annotation(true, t->current.lo);
  ASSERT_TRUE(ann.ok());
  TsLitType* lit = ann.value()->type_ann.as_TsLitType();
  ASSERT_NE(lit, nullptr);
  Number* n = lit->lit.as_Number();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->value, -16);
  // In ": -0x10" the sign is at offset 2 and the digits run from 3 to 7. The inner number covers
  // the digits alone, and the literal type around it starts at the sign.
  EXPECT_EQ(n->span, (Span{t.at(3), t.at(7)}));
  EXPECT_EQ(lit->span, (Span{t.at(2), t.at(7)}));

  TestParser b(": -12n");
  ann = b->parse_type_annotation(true, b->current.lo);
  ASSERT_TRUE(ann.ok());
  BigInt* bi = ann.value()->type_ann.as_TsLitType()->lit.as_BigInt();
  ASSERT_NE(bi, nullptr);
  // A big integer carries its sign as a flag beside the magnitude, whereas its raw text keeps the
  // minus, so both have to be checked.
  EXPECT_TRUE(bi->value.negative);
  EXPECT_EQ(bi->raw.value.view(), "-12n");
}

TEST(TsPrimaryType, TemplateElementsWithoutBackquotes) {
  TestParser t(": `a${T}bc`");
  Result<TsTypeAnn*> ann = t->parse_type_annotation(true, t->current.lo);
  ASSERT_TRUE(ann.ok());
  TsTplLitType* tpl = ann.value()->type_ann.as_TsLitType()->lit.as_Tpl();
  ASSERT_EQ(tpl->quasis.size, 2u);
  // Offsets in ": `a${T}bc`" put the backquote at 2, a at 3, the type at 6, the closing brace at 7
  // and bc at 8 to 10. The pieces exclude the backquotes and the substitution marks.
  EXPECT_EQ(tpl->quasis[0].span, (Span{t.at(3), t.at(4)}));
  // Tail marks the last piece, so it must be false here and true on the second one.
  EXPECT_FALSE(tpl->quasis[0].tail);
  EXPECT_EQ(tpl->quasis[1].span, (Span{t.at(8), t.at(10)}));
  EXPECT_TRUE(tpl->quasis[1].tail);

  // An invalid escape without substitutions leaves cooked absent, with no error.
  TestParser bad(": `\\x`");
  ann = bad->parse_type_annotation(true, bad->current.lo);
  ASSERT_TRUE(ann.ok());
  TplElement e = ann.value()->type_ann.as_TsLitType()->lit.as_Tpl()->quasis[0];
  // "\x" needs two hexadecimal digits, so no cooked text can be formed. The raw text is kept,
  // which is what a tagged template would still be able to use.
  EXPECT_FALSE(e.cooked.present);
  EXPECT_EQ(e.raw.view(), "\\x");
  EXPECT_EQ(errors_of(bad.p()), "");
}

// Here the read goes on and still yields a type, so each row checks both the repaired tree and the
// recorded error. In "private Foo" the modifier is dropped from the tree, and the error spans
// 3..14, from the modifier to the end of the type.
TEST(TsPrimaryType, RecoverableErrors) {
  struct Case {
    const char* text;
    const char* shape;
    const char* errors;
  };
  const Case cases[] = {
      // the span runs backwards: from the token after the name to the name's end
      {"void .x", "void.x", "Error { error: (8..7, TS1005) }"},
      {"a.)", "a", "Error { error: (5..5, TS1003) }"},
      {"import(x)", "import(\"\")", "Error { error: (10..11, TS1141) }"},
      {"private Foo", "Foo", "Error { error: (3..14, TS2369) }"},
  };
  for (const Case& c : cases) {
    Read r = read_type(c.text);
    // Putting the fatal error in place of the shape makes a mismatch print why the read stopped
    // instead of an empty string.
    EXPECT_EQ(r.fatal.empty() ? r.shape : r.fatal, c.shape) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
}

TEST(TsPrimaryType, TupleLabels) {
  TestParser t(": [...rest: T[], x?: U]");
  Result<TsTypeAnn*> ann = t->parse_type_annotation(true, t->current.lo);
  ASSERT_TRUE(ann.ok());
  TsTupleType* tu = ann.value()->type_ann.as_TsTupleType();
  ASSERT_EQ(tu->elem_types.size, 2u);
  RestPat* rest = tu->elem_types[0].label.as_Rest();
  ASSERT_NE(rest, nullptr);
  // The label begins at the dots, offset 3, and the name follows at 6. The dots belong to the
  // label, so the element type that is checked below is a plain array and not a rest type.
  EXPECT_EQ(rest->dot3_token, (Span{t.at(3), t.at(6)}));
  EXPECT_EQ(rest->span, (Span{t.at(3), t.at(11)}));  // through the ":"
  EXPECT_NE(tu->elem_types[0].ty.as_TsArrayType(), nullptr);
  BindingIdent* x = tu->elem_types[1].label.as_Ident();
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->id.span, (Span{t.at(17), t.at(19)}));  // x and its "?"
  EXPECT_NE(tu->elem_types[1].ty.as_TsTypeRef(), nullptr);
}

// ---- Mapped types ------------------------------------------------------------------------------

TEST(TsMappedType, ModifiersAndClauses) {
  struct Case {
    const char* text;
    const char* shape;
  };
  // The value may be followed by a semicolon, a line break or the closing brace. Signs are kept as
  // written: the row with "-readonly" and "-?" prints a minus on both sides of the key.
  const Case cases[] = {
      {"{ [K in T]: V }", "mapped([K extends T]: V)"},
      {"{ readonly [K in T]?: V }", "mapped(T[K extends T]T: V)"},
      {"{ -readonly [K in keyof T]-?: T[K] }", "mapped(-[K extends keyof T]-: T[K])"},
      {"{ +readonly [K in T]+?: V }", "mapped(+[K extends T]+: V)"},
      {"{ [K in T as Exclude<K, \"x\">]: V }", "mapped([K extends T as Exclude<K, \"x\">]: V)"},
      {"{ [K in T as `get${K}`]: V }", "mapped([K extends T as `get${K}`]: V)"},
      {"{ [K in T] }", "mapped([K extends T])"},
      {"{ [K in T]: V; }", "mapped([K extends T]: V)"},
      {"{ [K in T]: V\n}", "mapped([K extends T]: V)"},
      {"{ [K in T]: A extends B ? C : D }", "mapped([K extends T]: {A extends B ? C : D})"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape_or_fatal(c.text), c.shape) << c.text;
}

// Once a signed readonly has been read there is no way back to a type literal, so a missing "[" or
// "in" after it is fatal. A comma does not end the value of a mapped type, although the same text
// without it parses.
TEST(TsMappedType, Errors) {
  struct Case {
    const char* text;
    const char* fatal;
  };
  const Case cases[] = {
      {"{ [K in T]: V, }", "Error { error: (16..17, Expected(\";\", \",\")) }"},
      {"{ +readonly [K of T]: V }",
       "Error { error: (18..20, Unexpected { got: \"of\", expected: \"in\" }) }"},
      {"{ +readonly [K]: V }",
       "Error { error: (17..18, Unexpected { got: \"]\", expected: \"in\" }) }"},
      {"{ -readonly x: T }", "Error { error: (15..16, Expected(\"[\", \"x\")) }"},
      {"{ [K in T]-: V }", "Error { error: (14..15, Expected(\"?\", \":\")) }"},
      // only +readonly or -readonly chooses the mapped form: this is a type literal
      {"{ +x }", "Error { error: (5..6, ExpectedIdent) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_type(c.text).fatal, c.fatal) << c.text;
}

TEST(TsMappedType, KeySpanRunsToTheConstraint) {
  TestParser t(": { [Key in keyof T]: V }");
  Result<TsTypeAnn*> ann = t->parse_type_annotation(true, t->current.lo);
  ASSERT_TRUE(ann.ok());
  TsMappedType* m = ann.value()->type_ann.as_TsMappedType();
  ASSERT_NE(m, nullptr);
  // In ": { [Key in keyof T]: V }" the name covers 5 to 8 and the parameter 5 to 19. It ends with
  // the constraint and leaves out both brackets, while the mapped type runs from brace to brace.
  EXPECT_EQ(m->type_param->span, (Span{t.at(5), t.at(19)}));
  EXPECT_EQ(m->type_param->name.span, (Span{t.at(5), t.at(8)}));
  EXPECT_EQ(m->span, (Span{t.at(2), t.at(25)}));
}

// ---- Type parameters ---------------------------------------------------------------------------

struct ParamsRead {
  // Holds the printed list, followed by " rest " and the current token when input is left, or
  // "fatal " and the rendered error when the read failed.
  std::string shape;
  std::string errors;
};

// The two flags are passed straight to the parser and say which modifiers the caller's construct
// permits. There is no annotation prefix here, so the "<" is at position 1 in the rendered errors.
ParamsRead read_params(std::string_view text, bool in_out, bool const_ok) {
  TestParser t(text);
  ParamsRead r;
  Result<TsTypeParamDecl*> d = t->parse_type_params(in_out, const_ok);
  if (!d.ok()) {
    r.shape = "fatal " + render_error(*d.error());
  } else {
    shape_params(d.value(), r.shape);
    if (!t->is(TokenKind::EndOfFile)) r.shape += " rest " + std::string(t->current_token_text());
  }
  r.errors = errors_of(t.p());
  return r;
}

TEST(TsTypeParams, ModifiersByCaller) {
  struct Case {
    const char* text;
    bool in_out;
    bool const_ok;
    const char* shape;
    const char* errors;
  };
  // A misplaced modifier is reported but not fatal, and in or out or const still ends up in the
  // tree: "<in T>" with in_out false keeps its in. "public" is reported and dropped. A repeated in
  // is reported while a repeated const is not, and a modifier word directly before ">" is the
  // parameter's name.
  const Case cases[] = {
      {"<T,>", false, true, "<T>", ""},
      {"<in out T>", true, true, "<in out T>", ""},
      {"<in T>", false, true, "<in T>", "Error { error: (2..4, TS1274(\"in\")) }"},
      {"<out in T>", true, false, "<in out T>", "Error { error: (6..8, TS1029(\"in\", \"out\")) }"},
      {"<in in T>", true, false, "<in T>", "Error { error: (5..7, TS1030(\"in\")) }"},
      {"<const const T>", false, true, "<const T>", ""},
      {"<const T>", true, false, "<const T>", "Error { error: (2..7, TS1277(\"const\")) }"},
      {"<public T>", true, true, "<T>", "Error { error: (2..8, TS1273(\"public\")) }"},
      {"<T extends U = V>", false, false, "<T extends U = V>", ""},
      {"<const>", false, true, "<const>", ""},
      {"<in>", true, true, "<in>", ""},
      {"<T>(", false, false, "<T> rest (", ""},
      {"<>", false, false, "<>", ""},
  };
  for (const Case& c : cases) {
    ParamsRead r = read_params(c.text, c.in_out, c.const_ok);
    EXPECT_EQ(r.shape, c.shape) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
}

TEST(TsTypeParams, Failures) {
  struct Case {
    const char* text;
    const char* fatal;
  };
  const Case cases[] = {
      {"T>",
       "fatal Error { error: (1..2, Unexpected { got: \"T\", expected: \"< (jsx tag start)\" "
       "}) }"},
      // the default is a full type, so "extends" starts a conditional type
      {"<T = V extends W>", "fatal Error { error: (17..18, Expected(\"?\", \">\")) }"},
      {"<T U>", "fatal Error { error: (4..5, Expected(\",\", \"U\")) }"},
  };
  // Both flags are on, so no row can fail because of a modifier rule. The fatal text is found in
  // the shape field.
  for (const Case& c : cases) EXPECT_EQ(read_params(c.text, true, true).shape, c.fatal) << c.text;
}

// ---- Type arguments ----------------------------------------------------------------------------

TEST(TsTypeArgs, LeaveTheClosingAngleCurrent) {
  TestParser t("<A, B>>= x");
  Result<TsTypeParamInstantiation*> args = t->parse_type_args();
  ASSERT_TRUE(args.ok());
  EXPECT_EQ(args.value()->params.size, 2u);
  // The span already includes the closing angle although that token has not been consumed yet, so
  // a caller must not extend it again after stepping past the ">".
  EXPECT_EQ(args.value()->span, (Span{t.at(0), t.at(6)}));
  EXPECT_TRUE(t->is(TokenKind::RAngle));
  EXPECT_EQ(t->current.span(), (Span{t.at(5), t.at(6)}));
  // In ordinary expression text ">>=" would be a single token. The list took just the first ">",
  // and after this step the remaining characters are lexed afresh and give ">=".
  t->bump();
  // The token after ">" is read under the caller's rules.
  EXPECT_TRUE(t->is(TokenKind::RAngleEq));
}

// An empty argument list still returns a node with no parameters and leaves the complaint among
// the recorded errors. This differs from an empty parameter list, "<>", which the tests above
// expect to pass without an error.
TEST(TsTypeArgs, EmptyListIsRecorded) {
  TestParser t("<>");
  Result<TsTypeParamInstantiation*> args = t->parse_type_args();
  ASSERT_TRUE(args.ok());
  EXPECT_TRUE(args.value()->params.empty());
  EXPECT_EQ(errors_of(t.p()), "Error { error: (1..3, EmptyTypeArgumentList) }");
}

TEST(TsTypeArgs, DoubleAngleIsSplit) {
  // In an expression "<<" is one token: the first angle opens the list.
  TestParser t("<<T>(x: T) => T>");
  // Checks the starting point: if the lexer produced a single angle here, the splitting would not
  // be exercised and the rest of the test would prove nothing.
  ASSERT_TRUE(t->is(TokenKind::LShift));
  Result<TsTypeParamInstantiation*> args = t->parse_type_args();
  // The streamed message is evaluated only when the assertion fails, so the error is not touched
  // after a successful read.
  ASSERT_TRUE(args.ok()) << render_error(*args.error());
  ASSERT_EQ(args.value()->params.size, 1u);
  EXPECT_EQ(shape_of(args.value()->params[0]), "fn<T>(x: T) => T");
  // The function type starts at the second angle, offset 1, which shows that the split moved the
  // position by one character and did not reuse the start of the double token.
  EXPECT_EQ(ts_type_span(args.value()->params[0]).lo, t.at(1));
}

TEST(TsTypeArgs, Failures) {
  struct Case {
    const char* text;
    const char* fatal;
  };
  const Case cases[] = {
      {"T>", "Error { error: (1..2, Expected(\"<\", \"T\")) }"},
      {"<A B>", "Error { error: (4..5, Expected(\",\", \"B\")) }"},
  };
  for (const Case& c : cases) {
    TestParser t(c.text);
    Result<TsTypeParamInstantiation*> args = t->parse_type_args();
    // Must come before the error is dereferenced. ASSERT leaves the whole test on failure, so
    // later rows are then not run.
    ASSERT_FALSE(args.ok()) << c.text;
    EXPECT_EQ(render_error(*args.error()), c.fatal) << c.text;
  }
}

// ---- Return types ------------------------------------------------------------------------------

std::string read_return_type(std::string_view text, TokenKind introducer = TokenKind::Colon) {
  TestParser t(text);
  // The function under test is called directly, without the annotation reader around it, so the
  // type context has to be set up here. The scope object must stay alive until the parse is done.
  auto scope = t->ctx_scope(ctx::InTypeContext);
  Result<TsTypeAnn*> r = t->parse_return_type(introducer);
  if (!r.ok()) return "fatal " + render_error(*r.error());
  std::string out = shape_of(r.value()->type_ann);
  if (!t->is(TokenKind::EndOfFile)) out += " rest " + std::string(t->current_token_text());
  return out;
}

TEST(TsReturnType, Predicates) {
  struct Case {
    const char* text;
    const char* shape;
  };
  // A line break before "is" ends the type, and the "is" is left for the caller. In "asserts is
  // string" the word "is" is taken as the name being asserted, so "string" is left over. Without
  // the introducer the read is fatal even if a type follows.
  const Case cases[] = {
      {": x is string", "x is string"},
      {": x\nis string", "x rest is"},
      {": asserts x", "asserts x"},
      {": asserts x is T", "asserts x is T"},
      {": asserts x\nis T", "asserts x rest is"},
      {": asserts is string", "asserts is rest string"},
      {": asserts", "asserts"},
      {": this is T", "this is T"},
      {": asserts this", "asserts this"},
      {": string", "string"},
      {": yield is T", "yield is T"},
      {"x", "fatal Error { error: (1..2, Expected(\":\", \"<identifier>\")) }"},
      {"foo", "fatal Error { error: (1..4, Expected(\":\", \"<identifier>\")) }"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_return_type(c.text), c.shape) << c.text;
  // Function types introduce their return type with the arrow instead of the colon, and the same
  // predicate rules apply.
  EXPECT_EQ(read_return_type("=> x is T", TokenKind::FatArrow), "x is T");
}

TEST(TsReturnType, PredicateSpans) {
  TestParser t(": asserts x is T");
  auto scope = t->ctx_scope(ctx::InTypeContext);
  Result<TsTypeAnn*> r = t->parse_return_type(TokenKind::Colon);
  ASSERT_TRUE(r.ok());
  // In ": asserts x is T" the annotation starts at the colon and ends at 16. The predicate inside
  // it starts at the name, offset 10, so the word "asserts" at 2 lies in the outer span but not in
  // the inner one.
  EXPECT_EQ(r.value()->span, (Span{t.at(0), t.at(16)}));
  TsTypePredicate* p = r.value()->type_ann.as_TsTypePredicate();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->span, (Span{t.at(10), t.at(16)}));  // from the name
  EXPECT_EQ(p->type_ann->span, (Span{t.at(15), t.at(16)}));
}

// ---- Parameter modifiers -----------------------------------------------------------------------

TEST(TsSkipParamModifier, OnlyBeforeANameOrPattern) {
  struct Case {
    const char* text;
    bool answer;
    TokenKind left;
  };
  // A false answer leaves the modifier word itself current, because it is then the parameter's
  // name or something this function does not skip, like static. A true answer normally leaves the
  // name or the opening bracket current.
  const Case cases[] = {
      {"private a", true, TokenKind::Identifier},
      {"readonly [a]", true, TokenKind::LBracket},
      {"public {a}", true, TokenKind::LBrace},
      {"public: T", false, TokenKind::PublicKw},
      {"public", false, TokenKind::PublicKw},
      {"static a", false, TokenKind::StaticKw},
      // the modifier reader declines before "[" on the next line, yet the answer is yes
      {"public\n[a]", true, TokenKind::PublicKw},
  };
  for (const Case& c : cases) {
    TestParser t(c.text);
    EXPECT_EQ(t->skip_param_modifier(), c.answer) << c.text;
    // The position is checked apart from the answer, since the last row returns true without
    // having moved.
    EXPECT_EQ(t->current.kind, c.left) << c.text;
  }
}

// ---- Type arguments in expressions -------------------------------------------------------------

TEST(TsTypeArgsInExpr, TheTokenAfterTheListDecides) {
  struct Case {
    const char* text;
    bool kept;
  };
  // The list is kept when the next token cannot start an operand, as with ";" or "." or "*", and
  // dropped when the text reads better as comparisons. "+" and "-" can begin an operand, so they
  // reject. A line break lets "x" follow, but not "(" or "-".
  const Case cases[] = {
      {"<T>(x)", false},
      {"<b> (c)", false},
      {"<b> -c", false},
      {"<b> + 2", false},
      {"<T>;", true},
      {"<T>)", true},
      {"<T>.x", true},
      {"<T>\nx", true},
      {"<T>\n(x)", false},
      {"<T>\n-x", false},
      {"<b> c", false},
      {"<b>= c", false},
      {"<T> * 2", true},
      {"<T> in o", true},
      {"<T> as U", false},
      {"<T>!", false},
      {"<T>`x`", false},
      {"<T>`x${y}`", false},
      {"<T> ?? y", true},
      {"<T> [0]", false},
      {"<T> \"s\"", false},
      {"<T> this", false},
      {"<T> typeof x", false},
      {"<T> #x in o", false},
      {"<T> instanceof U", true},
      {"<T>", true},
      {"<T> => 1", true},
      {"<T> = 1", false},
      {"<T> >> 1", false},
      {"<T> == 1", true},
      {"<T> { }", true},
      {"<T>, y", true},
      {"<T> yield", false},
  };
  for (const Case& c : cases) {
    TestParser t(c.text);
    // Remembered so that a rejected attempt can be shown to return to the same position, not
    // merely to some other "<" token.
    SourcePos before = t->current.lo;
    TsTypeParamInstantiation* args = t->try_parse_type_args_in_expr();
    EXPECT_EQ(args != nullptr, c.kept) << c.text;
    if (!c.kept) {
      // Rewound to the "<", with nothing recorded and errors unmuted again.
      EXPECT_EQ(t->current.lo, before) << c.text;
      EXPECT_TRUE(t->is(TokenKind::LAngle)) << c.text;
      EXPECT_FALSE(t->has_ctx(ctx::MuteErrors)) << c.text;
    }
    // Checked for kept lists too: a successful attempt must not leave stray errors behind either.
    EXPECT_EQ(errors_of(t.p()), "") << c.text;
  }
}

TEST(TsTypeArgsInExpr, KeptListLeavesTheNextTokenCurrent) {
  TestParser t("<A, B>.x");
  TsTypeParamInstantiation* args = t->try_parse_type_args_in_expr();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(args->params.size, 2u);
  // The closing angle has been consumed here, in contrast to parse_type_args, which leaves it
  // current for its caller.
  EXPECT_TRUE(t->is(TokenKind::Dot));
  EXPECT_FALSE(t->has_ctx(ctx::MuteErrors));
}

TEST(TsTypeArgsInExpr, ComparisonOnAStrayGreaterEquals) {
  // Inside the list ">=" is read as ">" then "=", and "=" rejects.
  TestParser t("<b >= c");
  EXPECT_EQ(t->try_parse_type_args_in_expr(), nullptr);
  EXPECT_TRUE(t->is(TokenKind::LAngle));
}

// ---- Nesting -----------------------------------------------------------------------------------

TEST(TsType, DeepNestingEndsInTheGuardsError) {
  // Each entry opens a different kind of nested type and is never closed, so every recursive path
  // through the type parser has to pass the depth guard. A path without it would run out of stack
  // instead of returning an error.
  const std::string kinds[] = {"(", "[", "keyof ", "A<", "{ a: ", "() => "};
  for (const std::string& open : kinds) {
    std::string text;
    // Appends in place because of the size: the "{ a: " entry alone grows to a million bytes.
    for (int i = 0; i < 200000; i++) text += open;
    Read r = read_type(text);
    // Looks for a part of the message, since the position at which the guard stops depends on the
    // form being nested.
    EXPECT_NE(r.fatal.find("input that nests less deeply"), std::string::npos) << open;
  }
}

// ---- The memo of types read inside attempts ----------------------------------------------------

std::string dump_program(std::string_view text, bool memo) {
  TestParser t(text);
  // Has to be set before parsing starts, so that the whole program is read under one setting.
  t->set_type_memo(memo);
  ParseOutput out;
  Result<Program> r = t->parse_program();
  if (r.ok()) {
    out.program = r.value();
  } else {
    out.fatal = r.error();
  }
  // Copied after success and failure alike, so a difference in the recorded errors shows even when
  // both readings stop at the same fatal error.
  out.errors = t->lexer.errors.errors;
  // Returning text lets two runs be compared after their parsers are gone, and no node addresses
  // have to match.
  return dump::format_ast(out) + dump::format_errors(out);
}

// Wraps from the inside out: nest("(", "X", ")", 2) gives "((X))", and zero levels give the base
// alone. Each round copies the string so far, which is fine for the few hundred levels used here
// but not for depths like those in the nesting test.
std::string nest(std::string_view open, std::string_view base, std::string_view close, int n) {
  std::string s(base);
  for (int i = 0; i < n; i++) s = std::string(open) + s + std::string(close);
  return s;
}

TEST(TsTypeMemo, MatchesTheLiteralReading) {
  const std::string cases[] = {
      // the hostile shapes, shallow enough for the literal reading
      "type A = T extends " + nest("(infer U extends ", "X", " ? 1 : 2)", 5) + " ? 1 : 2;",
      "type A = " + nest("(T extends infer U extends ", "X", " ? 1 : 2)", 5) + ";",
      "x = " + nest("async <T>(a = ", "0", ")", 4) + ";",
      "x = " + nest("async <T>(a = ", "0", ") => 0", 4) + ";",
      "let f: " + nest("({ a = (b: ", "T", ") => 0 }) => T", 4) + ";",
      "x = " + nest("f<{ [", "k", "]: 0 }>()", 4) + ";",
      "x = a<a<a<a<a<a<a<a<b;",
      "x = a<a<a<a<b>>>>(c);",
      // errors recorded inside remembered reads: a legacy octal key is held back even when muted
      "x = f<{ [010]: 0 }>(); y = (a: { [010]: T }) => a;",
      "export {}; x = f<{ [1]: 0 }>() + g<{ [`${a}`]: 0 }>;",
      "x = (a: { [k: string]: Array<Map<K, V>> }, b = <T,>(c: T) => c): void => a;",
      "x = c ? (a: { b: Array<T> }): T => a : (d: { e: F[] }) => d;",
      "x = f<{ a: Array<T> }>\n(y); z = g < { h: 1 } > (i);",
  };
  for (const std::string& text : cases) {
    // The reading without the memo serves as the reference. No expected tree is written down, so
    // the rows check that both modes agree and not that either tree is right.
    EXPECT_EQ(dump_program(text, true), dump_program(text, false)) << text;
  }
}

TEST(TsTypeMemo, NestedGenericAsyncCallsAreReadAFewTimesAtMost) {
  // Each level tries the arrow, whose default value parses the rest, then falls back to a call,
  // whose arguments parse the rest again, at every enclosing level: read literally, the tokens
  // read grow with the square of the depth. The call arguments of a muted reading are reused.
  for (int n : {50, 400}) {
    std::string text = nest("async <T>(a = ", "0", ")", n) + ";";
    TestParser t(text);
    Result<Program> r = t->parse_program();
    ASSERT_TRUE(r.ok()) << n;
    // One level, "async <T>(a = ... )", has eight tokens, and the innermost 0 and the final
    // semicolon add two: 402 tokens at depth 50 and 3202 at depth 400.
    uint64_t tokens = 8 * uint64_t(n) + 2;
    // The bound allows eight reads per token on average, 3216 and 25616 in total. From the first
    // depth to the second it grows about eightfold, while quadratic work would grow about 64-fold,
    // so the larger depth is the one that exposes a lost memo.
    EXPECT_LT(t->tokens_read(), 8 * tokens) << n;
  }
}

TEST(TsTypeMemo, ReplayLeavesTheParserWhereTheReadDid) {
  // The first read is noted, the second remembered, the third replayed.
  TestParser t(": { a: Array<Map<K, V>>; b: (x: T) => U } | C rest");
  std::string shapes[3];
  Span ends[3];
  // Node addresses are kept because equal shapes cannot tell a replay from a second parse.
  void* types[3] = {};
  for (int round = 0; round < 3; round++) {
    // Opens an attempt with errors muted. The observations below have to be made before the
    // rollback, which puts the parser back on the colon for the next round.
    Speculation attempt(t.p());
    Result<TsTypeAnn*> ann = t->parse_type_annotation(true, t->current.lo);
    ASSERT_TRUE(ann.ok());
    shapes[round] = shape_of(ann.value()->type_ann);
    ends[round] = t->current.span();
    types[round] = ann.value()->type_ann.ptr;
    EXPECT_TRUE(t->has_ctx(ctx::MuteErrors));
    EXPECT_TRUE(t->lexer.errors.errors.empty());
    attempt.rollback();
  }
  for (int round = 0; round < 3; round++) {
    EXPECT_EQ(shapes[round], "({2 members} | C)");
    // A replay has to leave the same token current as a real read does, here the word after "| C",
    // or the caller would continue from the wrong place.
    EXPECT_EQ(ends[round], ends[0]);
  }
  // The first two rounds build their own nodes, as the first one merely leaves a note. The third
  // hands back the second round's node, which also means that the remembered tree outlives the
  // rollback of the attempt that built it.
  EXPECT_NE(types[1], types[0]);
  EXPECT_EQ(types[2], types[1]);
  EXPECT_FALSE(t->has_ctx(ctx::MuteErrors));
  EXPECT_TRUE(t->is(TokenKind::Colon));
}

TEST(TsTypeMemo, ReplayRecordsTheHeldBackErrorsAgain) {
  // Read three times, as rolled-back attempts and their repetition would (the third reading is a
  // replay). The legacy octal literal holds
  // back a strict-mode error each time it is lexed (twice per reading: the mapped-type lookahead
  // reads it too), with or without the memo.
  for (bool memo : {true, false}) {
    TestParser t(": { [010]: Array<Map<K, V>> } | Array<Map<K, V>>");
    t->set_type_memo(memo);
    for (int round = 0; round < 3; round++) {
      Speculation attempt(t.p());
      ASSERT_TRUE(t->parse_type_annotation(true, t->current.lo).ok());
      attempt.rollback();
    }
    // Three readings with two errors each make six, and the count shows that a rollback does not
    // remove them. A replay that forgot to add its errors again would leave four with the memo on.
    EXPECT_EQ(t->lexer.errors.module_only_errors.size(), 6u) << memo;
  }
}

// Random nestings of the forms that read types inside attempts, valid or not: whatever the
// literal reading gives (trees, recorded errors, fatal errors), the memo must give too.
class Snippets {
 public:
  // A fixed seed fixes the sequence of draws, so no run depends on the clock or on global state.
  explicit Snippets(uint32_t seed) : state_(seed) {}

  // Calls itself and expr with a smaller depth until it reaches zero, which ends the recursion.
  // The order in which the operands of "+" are evaluated is up to the compiler, so one seed may
  // give different texts on different builds; reproduce a failure from the printed text and not
  // from the seed.
  std::string type(int depth) {
    if (depth == 0) return pick({"T", "string", "1", "K[]", "`a${B}`"});
    // The cases 0 to 10 and the default for 11 make twelve equally weighted choices. Adding a case
    // means raising the divisor too, or the new case is never drawn.
    switch (next() % 12) {
      case 0:
        // The computed key leads from types back into expressions, and expr leads into types, so
        // attempts of both kinds end up inside each other.
        return "{ [" + expr(depth - 1) + "]: " + type(depth - 1) + " }";
      case 1:
        return "Array<" + type(depth - 1) + ">";
      case 2:
        return "(infer U extends " + type(depth - 1) + " ? 1 : 2)";
      case 3:
        // Written without parentheses, so the text around it may bind differently or be invalid.
        // That is acceptable here, since the two readings are compared with each other and not
        // with an intended tree.
        return "T extends infer U extends " + type(depth - 1) + " ? 1 : 2";
      case 4:
        return "[a?: " + type(depth - 1) + ", ...b: " + type(depth - 1) + "[]]";
      case 5:
        return "(a: " + type(depth - 1) + ", b = " + expr(depth - 1) + ") => void";
      case 6:
        return "({ a = " + expr(depth - 1) + " }) => " + type(depth - 1);
      case 7:
        return "{ readonly [K in " + type(depth - 1) + "]?: " + type(depth - 1) + " }";
      case 8:
        return "`x${" + type(depth - 1) + "}`";
      case 9:
        return type(depth - 1) + " | " + type(depth - 1);
      case 10:
        return "typeof a<" + type(depth - 1) + ">";
      default:
        return "(" + type(depth - 1) + ")";
    }
  }

  // Mirrors the type generator with ten choices, 0 to 8 and the default. Most of them are texts
  // the parser can settle only after reading ahead, such as arrows against parenthesized
  // expressions.
  std::string expr(int depth) {
    if (depth == 0) return pick({"0", "k", "a < b", "`t`"});
    switch (next() % 10) {
      case 0:
        return "f<" + type(depth - 1) + ">(" + expr(depth - 1) + ")";
      case 1:
        return "(a: " + type(depth - 1) + "): " + type(depth - 1) + " => " + expr(depth - 1);
      case 2:
        return "async <T>(a = " + expr(depth - 1) + ") => 0";
      case 3:
        return "async <T>(a = " + expr(depth - 1) + ")";
      case 4:
        return "<T,>(a: " + type(depth - 1) + ") => a";
      case 5:
        // The first colon after the parentheses could introduce a return type or end the
        // conditional's middle operand, which makes the parser try an arrow and possibly give it
        // up.
        return "c ? (a: " + type(depth - 1) + "): T => a : " + expr(depth - 1);
      case 6:
        // Could be two comparisons or a call with type arguments, depending on what the generated
        // operand looks like.
        return "a < " + expr(depth - 1) + " > (" + expr(depth - 1) + ")";
      case 7:
        return "g<" + type(depth - 1) + ">";
      case 8:
        return expr(depth - 1) + " as " + type(depth - 1);
      default:
        return "new C<" + type(depth - 1) + ">(" + expr(depth - 1) + ")";
    }
  }

 private:
  uint32_t next() {
    // Unsigned arithmetic wraps at 32 bits by definition, which serves as the modulus of this
    // linear generator.
    state_ = state_ * 1664525u + 1013904223u;
    // Drops the low bits, which are the weak ones: multiplier and increment are both odd, so the
    // lowest bit of the state just alternates, and taking it modulo an even number of cases would
    // show that pattern.
    return state_ >> 8;
  }
  std::string pick(std::initializer_list<const char*> options) {
    // The remainder keeps the index in range. The list must not be empty, since the size is the
    // divisor.
    return *(options.begin() + next() % options.size());
  }
  uint32_t state_;
};

TEST(TsTypeMemo, MatchesTheLiteralReadingOnRandomNestings) {
  // One generator runs through all rounds, so each text depends on the draws made before it, and
  // changing a case in the generator changes the later texts as well.
  Snippets gen(12345);
  for (int i = 0; i < 500; i++) {
    // The first 400 texts have depth 3 and the last 100 depth 4, which keeps the slower reading
    // without the memo affordable.
    int depth = i < 400 ? 3 : 4;
    // Even rounds start from an expression and odd ones from a type, so at each depth half of the
    // texts enter through either side.
    std::string text =
        i % 2 == 0 ? "x = " + gen.expr(depth) + ";" : "let v: " + gen.type(depth) + ";";
    EXPECT_EQ(dump_program(text, true), dump_program(text, false)) << text;
  }
}

}  // namespace
}  // namespace quern::testing
