// The token buffer (current token, one-token lookahead, the value-taking operations) and error
// reporting.

#include <pthread.h>

#include "parser/parser.h"

namespace quern {

namespace {

// How much stack a parse leaves unused: room for the frames between two guards and for what
// the caller does after the parse returns. Worker-pool threads have small stacks, so the margin
// is a share of the stack, between 64 KiB and 1 MiB.
uintptr_t compute_stack_limit() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* addr = nullptr;
  size_t size = 0;
  int rc = pthread_attr_getstack(&attr, &addr, &size);
  pthread_attr_destroy(&attr);
  if (rc != 0 || addr == nullptr) return 0;
  size_t margin = size / 4;
  if (margin < (64u << 10)) margin = 64u << 10;
  if (margin > (1u << 20)) margin = 1u << 20;
  if (margin >= size) margin = size / 2;
  return reinterpret_cast<uintptr_t>(addr) + margin;
}

// pthread_getattr_np reads /proc/self/maps for the main thread, far too slow for every call:
// the limit is computed once per thread.
uintptr_t thread_stack_limit() {
  thread_local uintptr_t limit = compute_stack_limit();
  return limit;
}

}  // namespace

void ScratchStack::reserve(size_t n) {
  size_t cap = capacity_ == 0 ? 4096 : capacity_;
  while (cap < n) cap *= 2;
  void* p = std::realloc(data_, cap);
  if (p == nullptr) panic("out of memory");
  data_ = static_cast<std::byte*>(p);
  capacity_ = cap;
}

Parser::Parser(Arena& arena, const SourceFile& file, SyntaxOptions syntax, TargetVersion target)
    : lexer(arena, file, syntax, target) {
  SourcePos start = file.start_pos;
  prev_span = {start, start};
  current = Token{start, start, TokenKind::EndOfFile, false};
  stack_limit_ = thread_stack_limit();
  // A text has at most one token per byte. Rolled-back attempts read some tokens again; real
  // code stays far below this.
  token_budget_ = 32 * static_cast<uint64_t>(file.src.size()) + (1u << 20);
  bump();
  // The first bump leaves prev_span at the file start.
  prev_span = {start, start};
}

// ---- Tokens ------------------------------------------------------------------------------------

Token Parser::read_token() {
  tokens_read_++;
  if (std::optional<Token> t = lexer.next_token()) return *t;
  return Token{current.hi, current.hi, TokenKind::EndOfFile, true};
}

Span Parser::bump() {
  Span old = current.span();
  if (peeked.full) {
    lexer.state.token_value = peeked.value;
    current = peeked.token;
    peeked.full = false;
  } else {
    current = read_token();
  }
  prev_span = old;
  return old;
}

TokenKind Parser::peek_kind() {
  if (peeked.full) return peeked.token.kind;
  peeked.before = lexer.mark();
  TokenValue current_value = lexer.state.token_value;
  tokens_read_++;
  std::optional<Token> t = lexer.next_token();
  if (!t) {
    // The slot stays empty; a later peek or bump asks the lexer again and finds the end again.
    lexer.state.token_value = current_value;
    return TokenKind::NoToken;
  }
  peeked.token = *t;
  peeked.value = lexer.state.token_value;
  peeked.full = true;
  lexer.state.token_value = current_value;
  return t->kind;
}

void Parser::discard_peek() {
  if (!peeked.full) return;
  lexer.rewind_to_mark(peeked.before);
  peeked.full = false;
}

void Parser::merge_angle_tokens() {
  TokenKind next = peek_kind();
  if (next == TokenKind::NoToken || peeked.token.lo != current.hi) return;
  TokenKind merged = TokenKind::NoToken;
  using K = TokenKind;
  if (current.kind == K::LAngle) {
    // < <   < <=   < =
    if (next == K::LAngle)
      merged = K::LShift;
    else if (next == K::LAngleEq)
      merged = K::LShiftEq;
    else if (next == K::Eq)
      merged = K::LAngleEq;
  } else if (current.kind == K::RAngle) {
    // > >   > =   > >=   > >>   > >>=
    if (next == K::RAngle)
      merged = K::RShift;
    else if (next == K::Eq)
      merged = K::RAngleEq;
    else if (next == K::RAngleEq)
      merged = K::RShiftEq;
    else if (next == K::RShift)
      merged = K::URShift;
    else if (next == K::RShiftEq)
      merged = K::URShiftEq;
  }
  if (merged == K::NoToken) return;
  Span s = span_between(current.lo, peeked.token.hi);
  current.kind = merged;
  current.lo = s.lo;
  current.hi = s.hi;
  // The lexer has already moved past the peeked token, which now is part of the current one.
  peeked.full = false;
}

Result<void> Parser::expect_token(TokenKind k) {
  if (current.kind == k) {
    bump();
    return {};
  }
  return fail_expected(k);
}

Result<void> Parser::expect_semicolon() {
  if (current.kind == TokenKind::Semi) {
    bump();
    return {};
  }
  if (current.kind == TokenKind::RBrace || current.kind == TokenKind::EndOfFile ||
      current.had_line_break) {
    return {};
  }
  return fail_expected_text(";");
}

namespace {
[[noreturn]] void wrong_value() { QN_UNREACHABLE("internal error: entered unreachable code"); }
}  // namespace

Parser::StrToken Parser::take_str_token() {
  TokenValue& v = lexer.state.token_value;
  if (v.kind != TokenValue::Kind::Str) wrong_value();
  StrToken out{v.text.literal(lexer.atoms), v.raw.atom(lexer.atoms)};
  v.kind = TokenValue::Kind::None;
  bump();
  return out;
}

Parser::NumToken Parser::take_num_token() {
  TokenValue& v = lexer.state.token_value;
  if (v.kind != TokenValue::Kind::Num) wrong_value();
  NumToken out{v.num, v.raw.atom(lexer.atoms)};
  v.kind = TokenValue::Kind::None;
  bump();
  return out;
}

Parser::BigIntToken Parser::take_bigint_token() {
  TokenValue& v = lexer.state.token_value;
  if (v.kind != TokenValue::Kind::BigInt) wrong_value();
  BigIntToken out{v.bigint, v.raw.atom(lexer.atoms)};
  v.kind = TokenValue::Kind::None;
  bump();
  return out;
}

Atom Parser::take_word_token() {
  std::optional<Atom> a = word_token_to_atom(current.kind, &lexer.state.token_value, lexer.atoms);
  if (!a) QN_UNREACHABLE("internal error: take_word_token on a token that is no word");
  bump();
  return *a;
}

Error* Parser::take_lexing_error() {
  Error* e = lexer.take_error_value();
  bump();
  return e;
}

Expr Parser::new_invalid_expr() { return Expr::Invalid(alloc(Invalid{Span{0, 0}})); }

// ---- Errors ------------------------------------------------------------------------------------

std::string_view Parser::current_token_text() {
  const TokenValue* v = token_kind_carries_value(current.kind) ? &lexer.state.token_value : nullptr;
  return keep_text(token_to_string(current.kind, v));
}

Error* Parser::eof_error(SourcePos pos) {
  return make_error(pos, pos, SyntaxError(SyntaxErrorKind::Eof));
}

void Parser::emit_error(SourcePos lo, SourcePos hi, SyntaxError kind) {
  if (has_ctx(ctx::MuteErrors) || has_syntax(syntax::SkipEarlyErrors)) return;
  record_error(make_error(lo, hi, kind));
}

void Parser::record_error(Error* e) {
  if (has_ctx(ctx::MuteErrors) || has_syntax(syntax::SkipEarlyErrors)) return;
  if (current.kind == TokenKind::LexingError) lexer.push_error(take_lexing_error());
  lexer.push_error(e);
}

void Parser::emit_strict_mode_error(SourcePos lo, SourcePos hi, SyntaxError kind) {
  if (has_ctx(ctx::MuteErrors)) return;
  Error* e = make_error(lo, hi, kind);
  if (has_ctx(ctx::Strict)) {
    lexer.push_error(e);
  } else {
    lexer.push_module_mode_error(e);
  }
}

Failure Parser::fail_here(SyntaxError kind) {
  Error* e = make_error(current.span(), kind);
  record_pending_lexing_error();
  return Failure{e};
}

Failure Parser::fail_expected(TokenKind k) {
  return fail_here(SyntaxError::expected(token_kind_display_fmt(k), current_token_text()));
}

Failure Parser::fail_expected_text(std::string_view expected) {
  return fail_here(SyntaxError::expected(expected, current_token_text()));
}

Failure Parser::fail_unexpected(std::string_view expected) {
  return fail_here(SyntaxError::unexpected(current_token_text(), expected));
}

// ---- Context -----------------------------------------------------------------------------------

void Parser::set_ctx_flags(ContextFlags flags) {
  if ((flags & ctx::InModule) && !lexer.errors.module_only_errors.empty()) {
    lexer.errors.move_module_only_errors();
  }
  lexer.ctx = flags | sticky_ctx();
}

void Parser::enter_module_mode() {
  lexer.errors.move_module_only_errors();
  module_mode_ = true;
  lexer.ctx |= ctx::InModule | ctx::Strict;
}

}  // namespace quern
