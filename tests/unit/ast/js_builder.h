/*
 * Allocates JavaScript tree nodes in the inherited arena and fills in the parts tests care about:
 * spans, interned names, raw text and children. The small makers feed the larger ones: a name
 * becomes an identifier, which is boxed and wrapped in an expression or pattern union, and
 * statements are gathered into a block that serves as a function body. The free functions at the
 * end spell out the debug text expected for identifier leaves, deriving the span the same way as
 * the makers do.
 */
#pragma once

// A small builder of JavaScript nodes for the tree tests, and the texts of the leaves that most
// expected renderings repeat.

#include <initializer_list>
#include <string>
#include <string_view>

#include "ast/ast.h"
#include "node_builder.h"

namespace quern::test {

// Fields that a maker does not set keep the defaults of the node type, so a test can adjust the
// returned node before wrapping it.
struct JsBuilder : NodeBuilder {
  template <class T>
  T* make() {
    return arena.make<T>();
  }

  Atom atom(std::string_view text) { return atoms.intern(text); }
  Opt<Atom> raw(std::string_view text) { return Opt<Atom>::some(atoms.intern(text)); }

  // The end of the span is the start plus the byte length of the name: "abc" at 5 gives 5..8.
  Ident ident(SourcePos lo, std::string_view name) {
    Ident id;
    id.span = {lo, lo + static_cast<SourcePos>(name.size())};
    id.sym = atom(name);
    return id;
  }
  // The expression and pattern unions refer to their payload by pointer, so the identifier needs a
  // place in the arena rather than on the stack.
  Ident* ident_box(SourcePos lo, std::string_view name) {
    Ident* id = make<Ident>();
    *id = ident(lo, name);
    return id;
  }
  IdentName* ident_name(SourcePos lo, std::string_view name) {
    IdentName* id = make<IdentName>();
    id->span = {lo, lo + static_cast<SourcePos>(name.size())};
    id->sym = atom(name);
    return id;
  }
  Expr id_expr(SourcePos lo, std::string_view name) { return Expr::Ident(ident_box(lo, name)); }
  BindingIdent* binding(SourcePos lo, std::string_view name) {
    BindingIdent* b = make<BindingIdent>();
    b->id = ident(lo, name);
    return b;
  }
  Pat id_pat(SourcePos lo, std::string_view name) { return Pat::Ident(binding(lo, name)); }

  // Value and raw text are separate arguments and are not checked against each other, so a test
  // can pair one value with several spellings.
  Str* str(Span span, std::string_view value, std::string_view raw_text) {
    Str* s = make<Str>();
    s->span = span;
    s->value = atoms.intern_literal(value);
    s->raw = raw(raw_text);
    return s;
  }
  Number* number(Span span, double value, std::string_view raw_text) {
    Number* n = make<Number>();
    n->span = span;
    n->value = value;
    n->raw = raw(raw_text);
    return n;
  }
  // Two wrappers are needed: the Number goes into a Lit union, and that union is itself boxed
  // because the expression points to it.
  Expr num_expr(Span span, double value, std::string_view raw_text) {
    Lit* lit = make<Lit>();
    *lit = Lit::Num(number(span, value, raw_text));
    return Expr::Lit(lit);
  }
  Expr str_expr(Span span, std::string_view value, std::string_view raw_text) {
    Lit* lit = make<Lit>();
    *lit = Lit::Str(str(span, value, raw_text));
    return Expr::Lit(lit);
  }
  BlockStmt* block(Span span, std::initializer_list<Stmt> stmts = {}) {
    BlockStmt* b = make<BlockStmt>();
    b->span = span;
    b->stmts = list(stmts);
    return b;
  }
  // The body may be null, for tests that need just the span; parameters and decorators are left
  // for the caller to add.
  Function* function(Span span, BlockStmt* body) {
    Function* f = make<Function>();
    f->span = span;
    f->body = body;
    return f;
  }
  Stmt expr_stmt(Span span, Expr e) {
    ExprStmt* s = make<ExprStmt>();
    s->span = span;
    s->expr = e;
    return Stmt::Expr(s);
  }
  /// A `number` annotation (a TypeScript keyword type).
  TsTypeAnn* number_ann(Span ann_span, Span type_span) {
    TsKeywordType* k = make<TsKeywordType>();
    k->span = type_span;
    k->kind = TsKeywordTypeKind::TsNumberKeyword;
    TsTypeAnn* ann = make<TsTypeAnn>();
    ann->span = ann_span;
    ann->type_ann = TsType::TsKeywordType(k);
    return ann;
  }
};

/// The rendering of an `Ident` with the empty mark.
inline std::string ident_text(SourcePos lo, std::string_view name, bool optional = false) {
  // The "#0" is fixed, so this matches just those identifiers whose context mark was left at its
  // default.
  return "Ident { span: " + std::to_string(lo) + ".." + std::to_string(lo + name.size()) +
         ", ctxt: #0, sym: \"" + std::string(name) +
         "\", optional: " + (optional ? "true" : "false") + " }";
}

/// The rendering of an `IdentName`.
inline std::string ident_name_text(SourcePos lo, std::string_view name) {
  return "IdentName { span: " + std::to_string(lo) + ".." + std::to_string(lo + name.size()) +
         ", sym: \"" + std::string(name) + "\" }";
}

}  // namespace quern::test
