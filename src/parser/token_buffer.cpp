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
  conversion_budget_ = static_cast<uint64_t>(file.src.size()) / 32 + (1u << 16);
  bump();
  // The first bump leaves prev_span at the file start.
  prev_span = {start, start};
}

// ---- Tokens ------------------------------------------------------------------------------------

// The token's fields are stored one by one from the lexer's registers: a Token returned by value
// is assembled in memory and read back in a wider load, which stalls every bump.
void Parser::read_current() {
  tokens_read_++;
  TokenKind k = lexer.next_token_kind();
  if (k == TokenKind::NoToken) [[unlikely]] {
    // The end of input, for ever after: an empty span at the last token's end.
    current = Token{current.hi, current.hi, TokenKind::EndOfFile, true};
    return;
  }
  current.lo = lexer.token_lo();
  current.hi = lexer.token_hi();
  current.kind = k;
  current.had_line_break = lexer.state.had_line_break;
}

void Parser::take_peeked() {
  // A token without a value leaves the value slot meaningless, so only a value is moved.
  if (token_kind_carries_value(peeked.token.kind)) lexer.state.token_value = peeked.value;
  current = peeked.token;
  peeked.full = false;
}

Span Parser::bump() {
  Span old = current.span();
  prev_span = old;
  if (peeked.full) [[unlikely]] {
    take_peeked();
  } else {
    read_current();
  }
  return old;
}

TokenKind Parser::read_peek() {
  // The mark holds the current token's value, which is put back from there after the read.
  peeked.before = lexer.mark();
  tokens_read_++;
  TokenKind k = lexer.next_token_kind();
  if (k == TokenKind::NoToken) {
    // The slot stays empty; a later peek or bump asks the lexer again and finds the end again.
    lexer.state.token_value = peeked.before.state.token_value;
    return TokenKind::NoToken;
  }
  peeked.token.lo = lexer.token_lo();
  peeked.token.hi = lexer.token_hi();
  peeked.token.kind = k;
  peeked.token.had_line_break = lexer.state.had_line_break;
  // Reading a token may write the value slot whatever its kind carries: the peeked value is
  // moved out and the current one put back, each only when its kind has one.
  if (token_kind_carries_value(k)) peeked.value = lexer.state.token_value;
  if (token_kind_carries_value(current.kind)) {
    lexer.state.token_value = peeked.before.state.token_value;
  }
  peeked.full = true;
  return k;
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

Atom Parser::word_atom(const TokenText& text) {
  const char* p = text.data;
  size_t n = text.size;
  // A short name that lies in the source: its bytes and the ones after it (the text is followed
  // by zero padding) load in one word, and the atom is built without a copy of variable length,
  // whose byte stores a word load would read back with a stall.
  if (n <= Atom::kInlineMax && !text.thread_store && p >= lexer.input.base &&
      p < lexer.input.end) [[likely]] {
    uint64_t w;
    std::memcpy(&w, p, 8);
    w &= n == 0 ? 0 : ~uint64_t(0) >> (64 - 8 * n);
    return Atom::inline_bytes(n, w);
  }
  return text.atom(lexer.atoms);
}

Atom Parser::take_word_token() {
  Atom a;
  if (current.kind == TokenKind::Identifier) {
    const TokenValue& v = lexer.state.token_value;
    if (v.kind != TokenValue::Kind::Word) wrong_value();
    a = word_atom(v.text);
  } else if (is_reserved_word_kind(current.kind) || is_contextual_word_kind(current.kind)) {
    a = keyword_atom(current.kind);
  } else {
    QN_UNREACHABLE("internal error: take_word_token on a token that is no word");
  }
  bump();
  return a;
}

Error* Parser::take_lexing_error() {
  Error* e = lexer.take_error_value();
  bump();
  return e;
}

char* Parser::take_node_block(size_t size) {
  size_t block = node_block_size_;
  if (node_block_size_ < (16u << 10)) node_block_size_ *= 2;
  if (block < size) block = size;
  char* p = static_cast<char*>(lexer.arena.alloc(block, 8));
  node_end_ = p + block;
  return p;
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

void Parser::emit_error(Span span, SyntaxErrorKind kind) {
  emit_error(span.lo, span.hi, SyntaxError(kind));
}

void Parser::emit_strict_mode_error(Span span, SyntaxErrorKind kind) {
  emit_strict_mode_error(span.lo, span.hi, SyntaxError(kind));
}

Failure Parser::fail_here(SyntaxErrorKind kind) { return fail_here(SyntaxError(kind)); }

Failure Parser::fail_at(Span span, SyntaxErrorKind kind) { return fail_at(span, SyntaxError(kind)); }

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

Failure Parser::fail_labelled(Error* inner, Span label, std::string_view note, bool pending) {
  Error* e = make_error(inner->span, SyntaxError::with_label(inner, label, note));
  if (pending) record_pending_lexing_error();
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
