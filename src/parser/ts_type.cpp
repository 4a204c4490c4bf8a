// TypeScript types, upper half: the type entry with conditional types, function and constructor
// types, unions, intersections and the type operators; and the memo of types read inside
// speculative attempts.

#include "ast/ts_ops.h"
#include "parser/parser.h"

namespace quern {

namespace {

// A read shorter than this is cheap to repeat, so it is not worth an entry: the memo only has to
// cover the reads that enclose others.
constexpr SourcePos kTypeMemoMinBytes = 24;

TsType box_type(Parser& p, TsFnOrConstructorType t) {
  return TsType::TsFnOrConstructorType(p.alloc(t));
}

}  // namespace

// ---- The memo ----------------------------------------------------------------------------------

Result<TsType> Parser::parse_type(SourcePos start) {
  QN_PARSE_GUARD();
  // Outside an attempt a read is never repeated; with comments collected a rollback truncates
  // the comment lists, which a replay could not redo.
  if (!type_memo_on_ || !has_ctx(ctx::MuteErrors) || lexer.placed_comments) {
    return parse_type_unmemoized(start);
  }
  return parse_type_memoized(start);
}

Result<TsType> Parser::parse_type_memoized(SourcePos start) {
  TypeMemoKey key{current.lo, start, lexer.ctx, current.kind,
                  peeked.full ? peeked.token.kind : TokenKind::NoToken};
  // A read at a position where none was noted is a first one: it is only noted. Any other read
  // is remembered (a read under another context word at a noted position is remembered on its
  // first time, which costs an entry but no repetition).
  size_t bit = key.pos - lexer.input.start_pos;
  bool noted =
      !type_memo_positions_.empty() && (type_memo_positions_[bit / 64] >> (bit % 64) & 1) != 0;
  if (noted && !type_memo_slots_.empty()) {
    TypeMemoSlot& slot = type_memo_slot(key);
    if (slot.entry != nullptr) return replay_type_memo(*slot.entry);
  }

  std::vector<Error*>& errors = lexer.errors.errors;
  std::vector<Error*>& held = lexer.errors.module_only_errors;
  size_t errors_base = errors.size();
  size_t held_base = held.size();
  SourcePos arrow_start = state.arrow_start;
  bool module_syntax_seen = state.module_syntax_seen;

  Result<TsType> r = parse_type_unmemoized(start);

  SourcePos reached = peeked.full ? peeked.token.lo : current.lo;
  if (reached < key.pos + kTypeMemoMinBytes || guard_tripped()) return r;
  if (!noted) {
    if (type_memo_positions_.empty()) {
      type_memo_positions_.assign((lexer.input.end_pos - lexer.input.start_pos) / 64 + 1, 0);
    }
    type_memo_positions_[bit / 64] |= uint64_t(1) << (bit % 64);
    return r;
  }
  // Held-back errors moved onto the list in between, or a rescan forgot what was recorded
  // before the read: the deltas no longer tell what the read recorded.
  if (errors.size() < errors_base || held.size() < held_base) return r;
  if (peeked.full &&
      (peeked.before.errors < errors_base || peeked.before.module_only_errors < held_base)) {
    return r;
  }

  store_type_memo(key, r, errors_base, held_base, arrow_start, module_syntax_seen);
  return r;
}

void Parser::store_type_memo(const TypeMemoKey& key, Result<TsType> r, size_t errors_base,
                             size_t held_base, SourcePos arrow_start, bool module_syntax_seen) {
  std::vector<Error*>& errors = lexer.errors.errors;
  std::vector<Error*>& held = lexer.errors.module_only_errors;
  TypeMemoEntry* e = alloc(TypeMemoEntry{});
  e->error = r.ok() ? nullptr : r.error();
  if (r.ok()) e->type = r.value();
  Checkpoint end = save_checkpoint();
  e->lexer = end.lexer;
  e->current = end.current;
  e->prev_span = end.prev_span;
  if (end.peeked.full) e->peeked = alloc(end.peeked);
  e->error_count = static_cast<uint32_t>(errors.size() - errors_base);
  e->module_error_count = static_cast<uint32_t>(held.size() - held_base);
  if (e->error_count != 0) {
    e->errors = arena().alloc_array<Error*>(e->error_count);
    std::copy(errors.begin() + errors_base, errors.end(), e->errors);
  }
  if (e->module_error_count != 0) {
    e->module_errors = arena().alloc_array<Error*>(e->module_error_count);
    std::copy(held.begin() + held_base, held.end(), e->module_errors);
  }
  e->errors_base = static_cast<uint32_t>(errors_base);
  e->module_errors_base = static_cast<uint32_t>(held_base);
  e->arrow_start = state.arrow_start;
  e->arrow_start_changed = state.arrow_start != arrow_start;
  e->sets_module_syntax = state.module_syntax_seen && !module_syntax_seen;
  e->token_flags = lexer.token_flags;
  TypeMemoSlot& slot = type_memo_slot(key);
  if (slot.key.pos == 0) {
    slot.key = key;
    type_memo_used_++;
  }
  slot.entry = e;
}

Parser::TypeMemoSlot& Parser::type_memo_slot(const TypeMemoKey& key) {
  if ((type_memo_used_ + 1) * 4 > type_memo_slots_.size() * 3) {
    std::vector<TypeMemoSlot> old = std::move(type_memo_slots_);
    type_memo_slots_.assign(old.empty() ? 256 : old.size() * 2, TypeMemoSlot{});
    for (const TypeMemoSlot& o : old) {
      if (o.key.pos != 0) type_memo_slot(o.key) = o;
    }
  }
  // splitmix64 over the key's two words
  uint64_t h = (uint64_t(key.pos) << 32 | key.ctx) ^
               (uint64_t(key.start) << 16 | uint64_t(code(key.current)) << 8 | code(key.peeked)) *
                   0x9E3779B97F4A7C15ull;
  h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
  h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
  h ^= h >> 31;
  size_t mask = type_memo_slots_.size() - 1;
  for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
    TypeMemoSlot& slot = type_memo_slots_[i];
    if (slot.key.pos == 0 || slot.key == key) return slot;
  }
}

Result<TsType> Parser::replay_type_memo(const TypeMemoEntry& entry) {
  std::vector<Error*>& errors = lexer.errors.errors;
  std::vector<Error*>& held = lexer.errors.module_only_errors;
  // A checkpoint of now, so that the rollback accounting sees no token read again (a replay
  // reads none), with the state the read left in place of the current one.
  Checkpoint cp = save_checkpoint();
  cp.lexer = entry.lexer;
  cp.current = entry.current;
  cp.prev_span = entry.prev_span;
  cp.peeked = entry.peeked != nullptr ? *entry.peeked : PeekSlot{};
  // The context word is the key's; only the position moves.
  cp.lexer.ctx = lexer.ctx;
  cp.lexer.state.token_value = clone_token_value(arena(), cp.lexer.state.token_value);
  if (cp.peeked.full) {
    cp.peeked.value = clone_token_value(arena(), cp.peeked.value);
    // The mark counts the lists as they were; they are longer or shorter now.
    cp.peeked.before.errors =
        static_cast<uint32_t>(cp.peeked.before.errors - entry.errors_base + errors.size());
    cp.peeked.before.module_only_errors = static_cast<uint32_t>(
        cp.peeked.before.module_only_errors - entry.module_errors_base + held.size());
  }
  restore_checkpoint(cp);
  lexer.token_flags = entry.token_flags;
  errors.insert(errors.end(), entry.errors, entry.errors + entry.error_count);
  held.insert(held.end(), entry.module_errors, entry.module_errors + entry.module_error_count);
  if (entry.arrow_start_changed) state.arrow_start = entry.arrow_start;
  if (entry.sets_module_syntax) state.module_syntax_seen = true;
  if (entry.error != nullptr) return Failure{entry.error};
  return entry.type;
}

// ---- Conditional types -------------------------------------------------------------------------

Result<TsType> Parser::parse_type_unmemoized(SourcePos start) {
  TsType check = QN_TRY(parse_non_conditional_type());
  // A\nextends B leaves "extends" to the caller.
  if (current.had_line_break || !is(TokenKind::ExtendsKw)) return check;
  return parse_conditional_types(start, check);
}

Result<TsType> Parser::parse_conditional_types(SourcePos start, TsType check) {

  // T extends A ? X : T extends B ? Y : Z nests to the right, in the false branches; the chain
  // is read in a loop and built from its end, so that a long one does not deepen the stack.
  struct Link {
    SourcePos start;
    TsType check;
    TsType extends_type;
    TsType true_type;
  };
  ListBuilder<Link> links(*this);
  // Nothing in the loop reads the caller's NoConditionalTypes, and the false branches are full
  // types whatever the enclosing context.
  CtxScope full_types = ctx_scope(0, ctx::NoConditionalTypes);
  TsType false_type;
  for (;;) {
    bump();  // extends
    TsType extends_type;
    {
      // A extends B extends C ? D : E does not nest in the operand.
      CtxScope scope = ctx_scope(ctx::NoConditionalTypes);
      extends_type = QN_TRY(parse_non_conditional_type());
    }
    if (!is(TokenKind::Question)) return fail_expected(TokenKind::Question);
    bump();
    TsType true_type;
    {
      CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
      true_type = QN_TRY(parse_type(current.lo));
    }
    if (!is(TokenKind::Colon)) return fail_expected(TokenKind::Colon);
    bump();
    links.push(Link{start, check, extends_type, true_type});
    start = current.lo;
    check = QN_TRY(parse_non_conditional_type());
    if (current.had_line_break || !is(TokenKind::ExtendsKw)) {
      false_type = check;
      break;
    }
  }
  SourcePos end = prev_span.hi;
  for (size_t i = links.size(); i-- > 0;) {
    const Link& l = links[i];
    false_type = TsType::TsConditionalType(alloc(TsConditionalType{.span = {l.start, end},
                                                                   .check_type = l.check,
                                                                   .extends_type = l.extends_type,
                                                                   .true_type = l.true_type,
                                                                   .false_type = false_type}));
  }
  return false_type;
}

Result<TsType> Parser::parse_type_allow_conditional(SourcePos start) {
  CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
  return parse_type(start);
}

// ---- Function types and unions -----------------------------------------------------------------

Result<TsType> Parser::parse_non_conditional_type() {
  QN_PARSE_GUARD();
  // <T>(x: T) => T
  if (is(TokenKind::LAngle)) return box_type(*this, QN_TRY(parse_fn_or_ctor_type(true)));
  // (a: T) => U, but not (A | B)
  if (is(TokenKind::LParen) && fn_type_ahead()) {
    return box_type(*this, QN_TRY(parse_fn_or_ctor_type(true)));
  }
  // new () => T, abstract new () => T
  if (is(TokenKind::NewKw) || (is(TokenKind::AbstractKw) && peek_kind() == TokenKind::NewKw)) {
    return box_type(*this, QN_TRY(parse_fn_or_ctor_type(false)));
  }

  // A | B, | A | B
  SourcePos start = current.lo;
  eat(TokenKind::Pipe);
  TsType first = QN_TRY(parse_intersection_type());
  if (!is(TokenKind::Pipe)) return first;
  ListBuilder<TsType> types(*this);
  types.push(first);
  while (eat(TokenKind::Pipe)) types.push(QN_TRY(parse_intersection_type()));
  TsUnionType* u = alloc(TsUnionType{.span = span_from(start), .types = types.finish(arena())});
  return TsType::TsUnionOrIntersectionType(alloc(TsUnionOrIntersectionType::TsUnionType(u)));
}

bool Parser::fn_type_ahead() {
  Speculation look(*this);
  bump();  // (
  // () => T, (...a) => T
  if (is(TokenKind::RParen) || is(TokenKind::DotDotDot)) return true;
  // (public a) => T
  skip_param_modifier();
  if (is_word() && !is(TokenKind::VoidKw)) {
    bump();
  } else if (is(TokenKind::LBracket) || is(TokenKind::LBrace)) {
    // ([a, b]) => T, ({a}) => T
    if (!parse_binding_pattern(false).ok()) return false;
  } else {
    // (void), (1 | 2), ...
    return false;
  }
  switch (current.kind) {
    // (a, b) => T   (a: T) => U   (a?) => T   (a = 1) => T
    case TokenKind::Comma:
    case TokenKind::Colon:
    case TokenKind::Question:
    case TokenKind::Eq:
      return true;
    // (a) => T, but (A) alone is a parenthesised type
    case TokenKind::RParen:
      bump();
      return is(TokenKind::FatArrow);
    default:
      return false;
  }
}

Result<TsFnOrConstructorType> Parser::parse_fn_or_ctor_type(bool is_fn) {
  SourcePos start = current.lo;
  bool is_abstract = false;
  if (!is_fn) {
    if (eat(TokenKind::AbstractKw)) is_abstract = true;
    if (!is(TokenKind::NewKw)) return fail_expected(TokenKind::NewKw);
    bump();
  }
  TsTypeParamDecl* type_params = nullptr;
  if (is(TokenKind::LAngle)) {
    CtxScope scope = ctx_scope(ctx::InTypeContext);
    type_params = QN_TRY(parse_type_params(false, true));
  }
  if (!is(TokenKind::LParen)) return fail_expected(TokenKind::LParen);
  bump();
  List<TsFnParam> params = QN_TRY(parse_signature_params());
  TsTypeAnn* type_ann = QN_TRY(parse_return_type_in_type_ctx(TokenKind::FatArrow));
  if (is_fn) {
    return TsFnOrConstructorType::TsFnType(alloc(TsFnType{.span = span_from(start),
                                                          .params = params,
                                                          .type_params = type_params,
                                                          .type_ann = type_ann}));
  }
  return TsFnOrConstructorType::TsConstructorType(
      alloc(TsConstructorType{.span = span_from(start),
                              .params = params,
                              .type_params = type_params,
                              .type_ann = type_ann,
                              .is_abstract = is_abstract}));
}

Result<TsType> Parser::parse_intersection_type() {
  // A & B, & A & B
  SourcePos start = current.lo;
  eat(TokenKind::Amp);
  TsType first = QN_TRY(parse_type_operator());
  if (!is(TokenKind::Amp)) return first;
  ListBuilder<TsType> types(*this);
  types.push(first);
  while (eat(TokenKind::Amp)) types.push(QN_TRY(parse_type_operator()));
  TsIntersectionType* i =
      alloc(TsIntersectionType{.span = span_from(start), .types = types.finish(arena())});
  return TsType::TsUnionOrIntersectionType(alloc(TsUnionOrIntersectionType::TsIntersectionType(i)));
}

// ---- Type operators ----------------------------------------------------------------------------

Result<TsType> Parser::parse_type_operator() {
  QN_PARSE_GUARD();
  SourcePos start = current.lo;
  TsTypeOperatorOp op;
  switch (current.kind) {
    // keyof T, unique symbol, readonly T[]
    case TokenKind::KeyofKw:
      op = TsTypeOperatorOp::KeyOf;
      break;
    case TokenKind::UniqueKw:
      op = TsTypeOperatorOp::Unique;
      break;
    case TokenKind::ReadonlyKw:
      op = TsTypeOperatorOp::ReadOnly;
      break;
    case TokenKind::InferKw:
      return parse_infer_type();
    default: {
      // An escaped r\u0065adonly is an identifier that may still act as the modifier.
      static constexpr std::string_view kReadonly[] = {"readonly"};
      std::optional<std::string_view> readonly = QN_TRY(parse_modifier(kReadonly, false));
      TsType type = QN_TRY(parse_primary_type());
      // T[], T[K]; T\n[] stops before "["
      while (!current.had_line_break && is(TokenKind::LBracket)) {
        bump();
        SourcePos lo = ts_type_span(type).lo;
        if (eat(TokenKind::RBracket)) {
          type = TsType::TsArrayType(alloc(TsArrayType{.span = span_from(lo), .elem_type = type}));
          continue;
        }
        TsType index;
        {
          CtxScope scope = ctx_scope(0, ctx::NoConditionalTypes);
          index = QN_TRY(parse_type(current.lo));
        }
        if (!is(TokenKind::RBracket)) return fail_expected(TokenKind::RBracket);
        bump();
        type =
            TsType::TsIndexedAccessType(alloc(TsIndexedAccessType{.span = span_from(lo),
                                                                  .readonly = readonly.has_value(),
                                                                  .obj_type = type,
                                                                  .index_type = index}));
      }
      return type;
    }
  }
  bump();
  TsType operand = QN_TRY(parse_type_operator());
  return TsType::TsTypeOperator(
      alloc(TsTypeOperator{.span = span_from(start), .op = op, .type_ann = operand}));
}

Result<TsType> Parser::parse_infer_type() {
  SourcePos start = current.lo;
  bump();  // infer
  IdentName name = QN_TRY(parse_ident_name());
  TsType constraint;
  {
    Speculation attempt(*this);
    bool taken = false;
    if (is(TokenKind::ExtendsKw)) {
      bump();
      Result<TsType> c = parse_non_conditional_type();
      // T extends (infer U extends X ? A : B) ? ...: the "extends" begins the conditional type
      // around the infer type. Directly in an extends operand the constraint is kept.
      bool starts_conditional = !has_ctx(ctx::NoConditionalTypes) && is(TokenKind::Question);
      if (c.ok() && !starts_conditional) {
        constraint = c.value();
        taken = true;
      }
    }
    if (taken) {
      attempt.commit();
    } else {
      attempt.rollback();
    }
  }
  TsTypeParam* param = alloc(
      TsTypeParam{.span = name.span,
                  .name = Ident{.span = name.span, .ctxt = {}, .sym = name.sym, .optional = false},
                  .is_in = false,
                  .is_out = false,
                  .is_const = false,
                  .constraint = constraint,
                  .default_ = TsType{}});
  return TsType::TsInferType(alloc(TsInferType{.span = span_from(start), .type_param = param}));
}

}  // namespace quern
