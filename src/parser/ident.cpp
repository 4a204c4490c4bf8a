// Identifiers and reserved words: which words may be names where.

#include "parser/parser.h"

namespace quern {

Result<IdentName> Parser::parse_ident_name() {
  // a.if  import.meta  { class: 1 }: every word is a name here
  if (is_word()) {
    Span span = current.span();
    Atom sym = take_word_token();
    return IdentName{.span = span, .sym = sym};
  }
  // type T = { data-x: 1 } reads a JSX name token inside a type
  if (is(TokenKind::JSXName) && has_ctx(ctx::InTypeContext)) {
    Span span = current.span();
    Atom sym = cur_value().text.atom(atoms());
    bump();
    return IdentName{.span = span, .sym = sym};
  }
  return fail_here(SyntaxErrorKind::ExpectedIdent);
}

Result<Ident> Parser::parse_ident(bool await_allowed) {
  if (!is_word()) return fail_here(SyntaxErrorKind::ExpectedIdent);
  Span span = current.span();
  using K = TokenKind;
  switch (current.kind) {
    case K::Identifier: {
      Atom sym = take_word_token();
      // class C { x = arguments }
      if (has_ctx(ctx::InFieldInitializer) && sym == "arguments") {
        emit_error(span, SyntaxErrorKind::ArgumentsInClassField);
      }
      return Ident{.span = span, .ctxt = {}, .sym = sym, .optional = false};
    }
    case K::AwaitKw:
      if (!has_ctx(ctx::InAmbient)) {
        // class C { static { await } }
        if (has_ctx(ctx::InClassStaticBlock)) return fail_here(SyntaxErrorKind::ExpectedIdent);
        // async function f() { var await }   import x from "m"; await;
        if (has_ctx(ctx::InModule) || has_ctx(ctx::InAsync)) {
          return fail_here(SyntaxErrorKind::InvalidIdentInAsync);
        }
        if (!await_allowed) return fail_here(SyntaxErrorKind::ExpectedIdent);
      }
      break;
    case K::LetKw:
    case K::YieldKw:
    case K::ImplementsKw:
    case K::InterfaceKw:
    case K::PackageKw:
    case K::PrivateKw:
    case K::ProtectedKw:
    case K::PublicKw:
    case K::StaticKw:
      // var let; var static: reserved only in strict code
      emit_strict_mode_error(span.lo, span.hi,
                             SyntaxError::with_atom(SyntaxErrorKind::InvalidIdentInStrict,
                                                    keyword_atom(current.kind)));
      break;
    case K::EnumKw:
      // var enum: reserved in every mode, but the name is still read
      emit_error(span, SyntaxError::with_atom(SyntaxErrorKind::InvalidIdentInStrict,
                                              keyword_atom(current.kind)));
      break;
    case K::ThisKw:
      // function f(this: T): the name of a TypeScript `this` parameter
      if (!is_ts()) return fail_here(SyntaxErrorKind::ExpectedIdent);
      break;
    default:
      // var if; var null
      if (is_reserved_word_kind(current.kind)) return fail_here(SyntaxErrorKind::ExpectedIdent);
      break;
  }
  Atom sym = take_word_token();
  return Ident{.span = span, .ctxt = {}, .sym = sym, .optional = false};
}

Result<BindingIdent> Parser::parse_binding_ident(bool lexical) {
  if (is(TokenKind::Identifier)) {
    Span span = current.span();
    Atom sym = take_word_token();
    // function f(eval) {}  let arguments: an error only in strict code
    if (sym == "arguments" || sym == "eval") {
      emit_strict_mode_error(span, SyntaxErrorKind::EvalAndArgumentsInStrict);
    }
    return BindingIdent{.id = Ident{.span = span, .ctxt = {}, .sym = sym, .optional = false},
                        .type_ann = nullptr};
  }
  // let let = 1  const let = 1  class let {}
  if (lexical && is(TokenKind::LetKw)) {
    return fail_unexpected("let is reserved in const, let, class declaration");
  }
  Ident id = QN_TRY(parse_ident(true));
  if ((has_ctx(ctx::InAsync) || has_ctx(ctx::InClassStaticBlock)) && id.sym == "await") {
    // reached only in ambient code, where parse_ident accepts await
    emit_error(id.span, SyntaxErrorKind::ExpectedIdent);
  } else if (has_ctx(ctx::InGenerator) && id.sym == "yield") {
    // function* g() { var yield }
    emit_error(id.span, SyntaxErrorKind::ExpectedIdent);
  }
  return BindingIdent{.id = id, .type_ann = nullptr};
}

Result<Ident> Parser::parse_import_local_ident() {
  // import yield from "m": the enclosing function's kind does not reach an import's names
  CtxScope scope = ctx_scope(0, ctx::InAsync | ctx::InGenerator);
  BindingIdent b = QN_TRY(parse_binding_ident(false));
  return b.id;
}

}  // namespace quern
