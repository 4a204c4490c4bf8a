// The top of the expression grammar: sequences, assignments, conditionals and yield; then the
// binary operators by precedence climbing, the TypeScript `as` and `satisfies` forms, the prefix
// and postfix operators, `await` and the angle-bracket type assertions.

#include <array>

#include "parser/parser.h"

namespace quern {

namespace {

using K = TokenKind;

// Turns a token stream into expression nodes, from comma sequences down to prefix and postfix
// operators. Control falls through the levels: parse_expr calls parse_assignment_expr, which calls
// parse_bin_expr, which reads operands with parse_unary_expr; yield, conditionals and assignments
// are settled around that descent. Context flags, set for a stretch by a CtxScope, decide what a
// token means, for example whether `in` is an operator or whether a type is being read. Problems
// the parse can survive are emitted and a node is still built; the others travel back as a
// Failure. Left sides of `=` are first read as plain expressions and turned into targets or
// patterns only once the operator is seen.
constexpr Atom kAwaitAtom = Atom::inline_text("await");

// The binding precedence and operator of a binary-operator token; prec 0 when the token is none.
struct BinOpInfo {
  // 0 doubles as "not an operator": climbing takes an operator only when its prec is greater than
  // a minimum that is itself at least 0. The default op then means nothing, so test prec before
  // op.
  uint8_t prec = 0;
  BinaryOp op = BinaryOp::LooseEq;
};

constexpr BinOpInfo bin_op_info(TokenKind k) {
  switch (k) {
    case K::PipePipe:
      return {1, BinaryOp::LogicalOr};
    case K::QuestionQuestion:
      return {1, BinaryOp::Coalesce};
    case K::AmpAmp:
      return {2, BinaryOp::LogicalAnd};
    case K::Pipe:
      return {3, BinaryOp::BitOr};
    case K::Caret:
      return {4, BinaryOp::BitXor};
    case K::Amp:
      return {5, BinaryOp::BitAnd};
    case K::EqEq:
      return {6, BinaryOp::LooseEq};
    case K::BangEq:
      return {6, BinaryOp::LooseNotEq};
    case K::EqEqEq:
      return {6, BinaryOp::StrictEq};
    case K::BangEqEq:
      return {6, BinaryOp::StrictNotEq};
    case K::LAngle:
      return {7, BinaryOp::Lt};
    case K::LAngleEq:
      return {7, BinaryOp::LtEq};
    case K::RAngle:
      return {7, BinaryOp::Gt};
    case K::RAngleEq:
      return {7, BinaryOp::GtEq};
    case K::InstanceofKw:
      return {7, BinaryOp::InstanceOf};
    case K::InKw:
      return {7, BinaryOp::In};
    case K::LShift:
      return {8, BinaryOp::Shl};
    case K::RShift:
      return {8, BinaryOp::Shr};
    case K::URShift:
      return {8, BinaryOp::UShr};
    case K::Plus:
      return {9, BinaryOp::Add};
    case K::Minus:
      return {9, BinaryOp::Sub};
    case K::Star:
      return {10, BinaryOp::Mul};
    case K::Slash:
      return {10, BinaryOp::Div};
    case K::Percent:
      return {10, BinaryOp::Rem};
    case K::StarStar:
      return {11, BinaryOp::Exp};
    default:
      return {};
  }
}

// Built at compile time so that the climb does one array load per token. Slots from
// kTokenKindCount up keep prec 0. If the token kinds outgrew 256, the constant evaluation would
// index past the array and the build would fail.
constexpr std::array<BinOpInfo, 256> kBinOps = [] {
  std::array<BinOpInfo, 256> t{};
  for (size_t i = 0; i < kTokenKindCount; i++) t[i] = bin_op_info(static_cast<TokenKind>(i));
  return t;
}();

// Every precedence lookup in the climb goes through here, so the `in` rule is kept in one place.
BinOpInfo bin_op_of(TokenKind k, bool in_allowed) {
  // `in` is no operator at all in the initialiser of a for head.
  if (k == K::InKw && !in_allowed) return {};
  return kBinOps[code(k)];
}

// The minimum precedence of an operator's right operand: `**` is right-associative.
uint8_t right_min_prec(BinaryOp op, uint8_t prec) { return op == BinaryOp::Exp ? 10 : prec; }

// The tokens a missing left operand may stand before: `* 1` recovers as `<invalid> * 1`.
bool is_bin_op_token(TokenKind k, bool in_allowed) {
  // Both range tests depend on the declaration order of TokenKind: a kind moved into or out of
  // Plus..Amp or EqEq..QuestionQuestion changes which tokens are recovered from, without any
  // compile error here.
  if (code(k) >= code(K::Plus) && code(k) <= code(K::Amp)) return true;
  if (code(k) >= code(K::EqEq) && code(k) <= code(K::QuestionQuestion)) return true;
  return k == K::InstanceofKw || (k == K::InKw && in_allowed);
}

bool is_logical_bin(const Expr& e, BinaryOp a, BinaryOp b) {
  const BinExpr* bin = e.as_Bin();
  return bin != nullptr && (bin->op == a || bin->op == b);
}

// The tokens that can begin the argument of `yield`.
bool can_start_yield_arg(TokenKind k) {
  // Contextual words can be plain names, so they are accepted before the keyword list. In the
  // list, `/` and `/=` stand for the start of a regular expression, and `*` for the delegating
  // `yield*`.
  if (is_contextual_word_kind(k)) return true;
  switch (k) {
    case K::LParen:
    case K::LBrace:
    case K::LBracket:
    case K::Bang:
    case K::Tilde:
    case K::Plus:
    case K::Minus:
    case K::Star:
    case K::Slash:
    case K::LAngle:
    case K::PlusPlus:
    case K::MinusMinus:
    case K::SlashEq:
    case K::StrLit:
    case K::NumLit:
    case K::BigIntLit:
    case K::RegexLit:
    case K::NoSubstitutionTemplate:
    case K::TemplateHead:
    case K::JSXName:
    case K::Identifier:
    case K::AwaitKw:
    case K::ClassKw:
    case K::DeleteKw:
    case K::FalseKw:
    case K::FunctionKw:
    case K::ImportKw:
    case K::NewKw:
    case K::NullKw:
    case K::SuperKw:
    case K::ThisKw:
    case K::ThrowKw:
    case K::TrueKw:
    case K::TypeofKw:
    case K::VoidKw:
    case K::YieldKw:
      return true;
    default:
      return false;
  }
}

// Any kind not listed comes back as PlainAssign, so callers must first know that the token is a
// compound assignment; finish_assignment checks is_compound_assign before the call.
AssignOp assign_op_of(TokenKind k) {
  switch (k) {
    case K::PlusEq:
      return AssignOp::AddAssign;
    case K::MinusEq:
      return AssignOp::SubAssign;
    case K::StarEq:
      return AssignOp::MulAssign;
    case K::SlashEq:
      return AssignOp::DivAssign;
    case K::PercentEq:
      return AssignOp::RemAssign;
    case K::LShiftEq:
      return AssignOp::ShlAssign;
    case K::RShiftEq:
      return AssignOp::ShrAssign;
    case K::URShiftEq:
      return AssignOp::UShrAssign;
    case K::PipeEq:
      return AssignOp::BitOrAssign;
    case K::CaretEq:
      return AssignOp::BitXorAssign;
    case K::AmpEq:
      return AssignOp::BitAndAssign;
    case K::StarStarEq:
      return AssignOp::ExpAssign;
    // The token kinds order `||=` before `&&=`; the operators the other way round.
    case K::PipePipeEq:
      return AssignOp::LogicalOrAssign;
    case K::AmpAmpEq:
      return AssignOp::LogicalAndAssign;
    case K::QuestionQuestionEq:
      return AssignOp::CoalesceAssign;
    default:
      return AssignOp::PlainAssign;
  }
}

// Matches a bare identifier only: `(eval)` is a Paren node and does not match, unlike in
// is_simple_assign_target, which looks through parentheses.
bool is_ident_named_eval_or_arguments(const Expr& e) {
  const Ident* id = e.as_Ident();
  return id != nullptr && is_eval_or_arguments(id->sym);
}

}  // namespace

// The error is returned inside the Failure, not emitted, so it is up to the caller to pass it on
// or recover. A lexing error still pending is recorded on its own as well.
Failure Parser::expr_fail_at(Span span, SyntaxError kind) {
  Error* e = make_error(span, kind);
  record_pending_lexing_error();
  return Failure{e};
}

Failure Parser::expr_fail_at(Span span, SyntaxErrorKind kind) {
  return expr_fail_at(span, SyntaxError(kind));
}

// ---- Sequence ----------------------------------------------------------------------------------

Result<Expr> Parser::parse_expr() {
  // A lone expression is returned as it is, with no Seq around it. `a, b, c` gives one flat Seq of
  // three, not nested pairs. After a comma another expression is required, so `a,` fails at the
  // token that follows.
  QN_PARSE_GUARD();
  Expr first = QN_TRY(parse_assignment_expr());
  if (!is(K::Comma)) return first;
  ListBuilder<Expr> exprs(*this);
  exprs.push(first);
  while (is(K::Comma)) {
    bump();
    Expr next = QN_TRY(parse_assignment_expr());
    exprs.push(next);
  }
  Span span = span_from(expr_span(first).lo);
  return Expr::Seq(alloc(SeqExpr{.span = span, .exprs = exprs.finish(arena())}));
}

// ---- Assignment --------------------------------------------------------------------------------

std::optional<Expr> Parser::try_generic_arrow_at_angle() {
  // One token of lookahead avoids most hopeless attempts: a type parameter list has to open with a
  // word, so `<` before anything else returns at once.
  TokenKind next = peek_kind();
  if (!quern::is_word(next) && next != K::JSXName) return std::nullopt;
  // Saved now because a successful attempt moves current past the whole arrow, while the error
  // below belongs on the `<`.
  Span angle = current.span();
  std::optional<Expr> arrow;
  {
    CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
    arrow = try_parse_generic_arrow();
  }
  // Reported only once the arrow has really been parsed; the arrow is still returned, so parsing
  // goes on with a full node.
  if (arrow && has_syntax(syntax::RejectAmbiguousAngles)) {
    emit_error(angle, SyntaxErrorKind::ReservedArrowTypeParam);
  }
  return arrow;
}

Result<Expr> Parser::parse_assignment_expr() {
  QN_PARSE_GUARD();
  TokenKind k = current.kind;
  // <T>(x: T) => x is tried as a generic arrow before `<` means anything else.
  if (k == K::LAngle && is_ts()) {
    if (std::optional<Expr> arrow = try_generic_arrow_at_angle()) return *arrow;
  }
  // Yield returns before the conditional and assignment steps because its argument is itself an
  // assignment expression: `yield a ? b : c` yields the whole conditional. Outside a generator the
  // word goes on as a possible name.
  if (k == K::YieldKw && has_ctx(ctx::InGenerator)) return parse_yield_expr();
  if (k == K::LexingError) return Failure{take_lexing_error()};

  SourcePos start = current.lo;
  bool may_start_arrow =
      k == K::LParen || k == K::Identifier || k == K::YieldKw || is_contextual_word_kind(k);
  // Must be set before the descent, at the token where this expression begins. Each nested call
  // that gets this far overwrites it, so do not expect the value to survive parse_bin_expr.
  state.arrow_start = may_start_arrow ? start : 0;

  Expr e = QN_TRY(parse_bin_expr());
  // An arrow is never the test of a conditional: its expression body is an assignment expression
  // and has already taken any `? :` that belongs to it.
  if (e.kind != Expr::Kind::Arrow && is(K::Question)) e = QN_TRY(parse_cond_expr(start, e));
  // These kinds cannot be assigned to, so a following `=` is left unread: in `a + b = c` the
  // expression ends after `b` and the caller finds the `=`.
  switch (e.kind) {
    case Expr::Kind::Arrow:
    case Expr::Kind::Unary:
    case Expr::Kind::Update:
    case Expr::Kind::Bin:
    case Expr::Kind::Cond:
      return e;
    default:
      // a = b   a += b   (anything else ends the expression as it is)
      if (is(K::Eq) || is_compound_assign(current.kind)) return finish_assignment(start, e);
      return e;
  }
}

std::optional<Expr> Parser::try_parse_assignment_expr() {
  // Its callers fall back to parse_assignment_expr at the same token: a failed attempt there is
  // not made twice.
  static constexpr AttemptTag kWholeAssignment{"an assignment expression tried whole"};
  if (attempt_failed_before(kWholeAssignment)) return std::nullopt;
  // Position and context are copied before the attempt, since parsing moves both on. Together they
  // key the remembered failure, because the same tokens may parse under other flags.
  SourcePos at = current.lo;
  ContextFlags at_ctx = lexer.ctx;
  Speculation attempt(*this);
  Result<Expr> r = parse_assignment_expr();
  // Rollback comes first, so the caller continues from the token where the attempt began; the
  // attempt's own error is dropped, and nullopt is all the caller learns.
  if (!r.ok()) {
    attempt.rollback();
    remember_failed_attempt(kWholeAssignment, at, at_ctx);
    return std::nullopt;
  }
  attempt.commit();
  return r.value();
}

// For an expression inside a conditional's consequent that should not be read as if the outer `:`
// were still awaited. The flag returns when the scope ends.
Result<Expr> Parser::parse_assignment_expr_no_cond_colon() {
  CtxScope scope = ctx_scope(0, ctx::ExpectConditionalColon);
  return parse_assignment_expr();
}

// Returns left untouched when no assignment operator is current. Otherwise the target is settled
// while the operator is still the current token, and only then is the operator consumed.
Result<Expr> Parser::finish_assignment(SourcePos start, Expr left) {
  AssignOp op;
  AssignTarget target;
  if (is(K::Eq)) {
    op = AssignOp::PlainAssign;
    // The left side was read as an ordinary expression: `[a, b] = c` arrives as an array literal
    // and becomes an array pattern here, while `a.b = c` comes back as an expression pattern and
    // is converted below.
    Pat pat = QN_TRY(convert_expr_to_pat(PatMode::Assignment, left));
    switch (pat.kind) {
      case Pat::Kind::Ident:
        target = AssignTarget::Simple(alloc(SimpleAssignTarget::Ident(pat.as_Ident())));
        break;
      case Pat::Kind::Array:
        target = AssignTarget::Pat(alloc(AssignTargetPat::Array(pat.as_Array())));
        break;
      case Pat::Kind::Object:
        target = AssignTarget::Pat(alloc(AssignTargetPat::Object(pat.as_Object())));
        break;
      case Pat::Kind::Invalid:
        target = AssignTarget::Simple(alloc(SimpleAssignTarget::Invalid(pat.as_Invalid())));
        break;
      case Pat::Kind::Expr: {
        SimpleAssignTargetOrExpr conv = expr_into_simple_assign_target(arena(), *pat.as_Expr());
        if (!conv.ok()) return expr_fail_at(pat_span(pat), SyntaxErrorKind::InvalidAssignTarget);
        target = AssignTarget::Simple(alloc(conv.target));
        break;
      }
      default:
        // a rest or an assignment pattern
        return expr_fail_at(pat_span(pat), SyntaxErrorKind::InvalidAssignTarget);
    }
  } else if (is_compound_assign(current.kind)) {
    // A compound operator reads its target before writing it, so patterns are no option and the
    // expression is converted directly. The emitted errors let parsing continue; only a left side
    // that has no target form at all ends it.
    op = assign_op_of(current.kind);
    Span left_span = expr_span(left);
    if (!is_simple_assign_target(left, has_ctx(ctx::Strict))) {
      emit_error(left_span, is_ts() ? SyntaxErrorKind::TS2406 : SyntaxErrorKind::NotSimpleAssign);
    }
    if (is_ts() && is_ident_named_eval_or_arguments(left)) {
      emit_strict_mode_error(left_span, SyntaxErrorKind::TS1100);
    }
    SimpleAssignTargetOrExpr conv = expr_into_simple_assign_target(arena(), left);
    if (!conv.ok()) return expr_fail_at(left_span, SyntaxErrorKind::InvalidAssignTarget);
    target = AssignTarget::Simple(alloc(conv.target));
  } else {
    return left;
  }
  bump();
  // Recursing for the right side makes assignment right-associative: `a = b = c` becomes `a = (b =
  // c)`.
  Expr right = QN_TRY(parse_assignment_expr());
  return Expr::Assign(
      alloc(AssignExpr{.span = span_from(start), .op = op, .left = target, .right = right}));
}

// Peels wrappers and steps down member chains until something decides. For `(a.b).c` the object is
// a Paren, so the answer is true; for `a?.b.c` the walk ends at an optional chain and gives false.
// `x as const` is not peeled and gives false. With strict set, a wrapped `eval` or `arguments` is
// refused too.
bool Parser::is_simple_assign_target(const Expr& e, bool strict) {
  // A loop, not recursion: (((((a))))) and a.b.b.b… nest as deep as the input.
  Expr cur = e;
  for (;;) {
    switch (cur.kind) {
      case Expr::Kind::Paren:
        cur = cur.as_Paren()->expr;
        continue;
      case Expr::Kind::TsTypeAssertion:
        cur = cur.as_TsTypeAssertion()->expr;
        continue;
      case Expr::Kind::TsNonNull:
        cur = cur.as_TsNonNull()->expr;
        continue;
      case Expr::Kind::TsAs:
        cur = cur.as_TsAs()->expr;
        continue;
      case Expr::Kind::TsInstantiation:
        cur = cur.as_TsInstantiation()->expr;
        continue;
      case Expr::Kind::TsSatisfies:
        cur = cur.as_TsSatisfies()->expr;
        continue;
      case Expr::Kind::SuperProp:
        return true;
      case Expr::Kind::Member: {
        // a?.b.c = 1 is no target: the innermost plain member's object is an optional chain.
        const Expr& obj = cur.as_Member()->obj;
        if (obj.kind == Expr::Kind::Member) {
          cur = obj;
          continue;
        }
        return obj.kind != Expr::Kind::OptChain;
      }
      case Expr::Kind::Ident:
        return !(strict && is_eval_or_arguments(cur.as_Ident()->sym));
      default:
        return false;
    }
  }
}

// Used for the operand of `++` and `--`, prefix and postfix. It only emits, so the update node is
// built even for a bad operand.
void Parser::check_assign_target(const Expr& e) {
  if (!is_simple_assign_target(e, has_ctx(ctx::Strict))) {
    emit_error(expr_span(e), SyntaxErrorKind::TS2406);
  }
  if (is_ts() && !has_syntax(syntax::SkipEarlyErrors) && is_ident_named_eval_or_arguments(e)) {
    emit_strict_mode_error(expr_span(e), SyntaxErrorKind::TS1100);
  }
}

Result<TsType> Parser::parse_type_in_type_ctx() {
  // Conditional types are allowed again here even if the surrounding type forbade them, since the
  // closing `>` delimits the type. Both flags are restored on return.
  CtxScope scope = ctx_scope(ctx::InTypeContext, ctx::NoConditionalTypes);
  return parse_type(current.lo);
}

// ---- Yield and conditional ---------------------------------------------------------------------

Result<Expr> Parser::parse_yield_expr() {
  // The word is consumed before any check so that its span is at hand for the errors and for a
  // bare yield.
  Span yield_span = bump();
  if (has_ctx(ctx::InParamList) && !has_ctx(ctx::InFunctionBody)) {
    // function* g(a = yield) {}
    return expr_fail_at(yield_span, SyntaxErrorKind::YieldParamInGen);
  }
  // yield }   yield;   yield )   yield <line break> 1   yield %x
  if (is(K::RBrace) || is(K::Semi) || is(K::EndOfFile) || current.had_line_break ||
      !can_start_yield_arg(current.kind)) {
    return Expr::Yield(alloc(YieldExpr{.span = yield_span, .arg = {}, .delegate = false}));
  }
  bool delegate = false;
  Span label = yield_span;
  if (is(K::Star)) {
    // yield* always takes an argument.
    label.hi = bump().hi;
    delegate = true;
  }
  // The argument is a full assignment expression, so `yield a = 1` and `yield yield a` need no
  // parentheses. On failure the error gains a label over `yield`, or over `yield*` when
  // delegating.
  Result<Expr> arg = parse_assignment_expr();
  if (!arg.ok()) {
    Error* inner = arg.error();
    return fail_labelled(inner, label, "Tried to parse an argument of yield", true);
  }
  return Expr::Yield(
      alloc(YieldExpr{.span = span_from(yield_span.lo), .arg = arg.value(), .delegate = delegate}));
}

// Called with `?` as the current token. The alternate is again an assignment expression, so `a ? b
// : c ? d : e` groups as `a ? b : (c ? d : e)`.
Result<Expr> Parser::parse_cond_expr(SourcePos start, Expr test) {
  Expr cons = QN_TRY(parse_cond_cons());
  Expr alt = QN_TRY(parse_cond_alt());
  return Expr::Cond(
      alloc(CondExpr{.span = {start, expr_span(alt).hi}, .test = test, .cons = cons, .alt = alt}));
}

Result<Expr> Parser::parse_cond_cons() {
  bump();
  Expr cons;
  {
    // a ? b = 1 : c   and, in a for head, a ? b in c : d
    CtxScope scope =
        ctx_scope(ctx::InOperatorAllowed | ctx::InConditional | ctx::ExpectConditionalColon);
    cons = QN_TRY(parse_assignment_expr());
  }
  // The scope has already closed here, so consuming the colon reads the alternate's first token
  // under the surrounding flags, not the consequent's.
  if (!is(K::Colon)) return fail_expected(K::Colon);
  bump();
  return cons;
}

Result<Expr> Parser::parse_cond_alt() {
  // The alternate keeps the surrounding `in` rule: for (a ? b : c in d;;) stops before in.
  CtxScope scope = ctx_scope(ctx::InConditional, ctx::ExpectConditionalColon);
  return parse_assignment_expr();
}

// ---- Binary operators --------------------------------------------------------------------------

Result<Expr> Parser::parse_bin_expr() {
  Result<Expr> first = parse_unary_expr();
  if (!first.ok()) [[unlikely]] return parse_bin_expr_without_operand(first.error());
  Expr left = first.value();
  // An arrow takes no binary operator after it. The check on the next token spares a lone operand,
  // such as `f(x)`, the call into the climb.
  if (left.kind == Expr::Kind::Arrow || !bin_climb_continues(0)) return left;
  return parse_bin_ops(left, 0);
}

// Recovers only when the token at hand is a usable binary operator. The original error is then
// replaced by TS1109 and lends its span to the Invalid left operand; in all other cases a failure
// is returned.
Result<Expr> Parser::parse_bin_expr_without_operand(Error* err) {
  // A tripped guard ends the parse: no recovery may hide it.
  if (guard_tripped()) return Failure{err};
  bool in_allowed = has_ctx(ctx::InOperatorAllowed);
  if (is(K::InKw) && !in_allowed) return Failure{err};
  if (is(K::LexingError)) return Failure{take_lexing_error()};
  if (!is_bin_op_token(current.kind, in_allowed)) return Failure{err};
  // * 1   : the operand is missing, the operator is not.
  emit_error(current.span(), SyntaxErrorKind::TS1109);
  return parse_bin_ops(Expr::Invalid(alloc(Invalid{err->span})), 0);
}

// Says whether parse_bin_ops would take the current token at this minimum. The two must agree: a
// false here where the loop would go on ties the operator to the wrong operand. `as` sits at the
// relational level: in `a + b as T` the minimum after `b` is 9, so the cast covers the sum, while
// in `a == b as T` it is 6, so only `b` is cast.
bool Parser::bin_climb_continues(uint8_t min_prec) const {
  TokenKind k = current.kind;
  // x as T   x satisfies T   (a line break ends the expression before them)
  if ((k == K::AsKw || k == K::SatisfiesKw) && is_ts() && !current.had_line_break &&
      (k == K::SatisfiesKw || min_prec <= 6)) {
    return true;
  }
  return bin_op_of(k, has_ctx(ctx::InOperatorAllowed)).prec > min_prec;
}

// Folds operators with prec above min_prec into left. Chains of one level are folded by the loop,
// so `a + b + c` adds no recursion; only a tighter operator, or a repeated `**`, recurses for the
// right operand.
Result<Expr> Parser::parse_bin_ops(Expr left, uint8_t min_prec) {
  QN_PARSE_GUARD();
  for (;;) {
    // x as A as B   x as A + 1   x satisfies T
    while (is_ts() && !current.had_line_break &&
           ((is(K::AsKw) && min_prec <= 6) || is(K::SatisfiesKw))) {
      left = QN_TRY(parse_ts_as_or_satisfies(left));
    }

    BinOpInfo info = bin_op_of(current.kind, has_ctx(ctx::InOperatorAllowed));
    if (info.prec <= min_prec) return left;
    bump();

    // Checked after `**` is consumed, so the failure is placed on the token after it. A
    // parenthesised `(-a)` is a Paren node and passes. The recursive call checks too: `a ** -b **
    // c` fails because `-b` is the left operand there.
    if (info.op == BinaryOp::Exp &&
        (left.kind == Expr::Kind::Unary || left.kind == Expr::Kind::Await)) [[unlikely]] {
      // -a ** b   await a ** b   : the operand must be parenthesised.
      return fail_unary_in_exp(left);
    }

    Expr right = QN_TRY(parse_unary_expr());
    // With `a - b - c` the minimum after `b` is 9, and 9 > 9 is false, so the loop folds `a - b`
    // first. With `a + b * c` it is 9 against 10, so `b * c` is built first. With `a ** b ** c` it
    // is 10 against 11, giving `a ** (b ** c)`.
    uint8_t right_min = right_min_prec(info.op, info.prec);
    if (bin_climb_continues(right_min)) right = QN_TRY(parse_bin_ops(right, right_min));

    if (info.op == BinaryOp::Coalesce) [[unlikely]] {
      // a || b ?? c   a ?? b && c   (parentheses hide an operand's operator)
      if (is_logical_bin(left, BinaryOp::LogicalOr, BinaryOp::LogicalAnd)) {
        emit_error(expr_span(left), SyntaxErrorKind::NullishCoalescingWithLogicalOp);
      }
      if (is_logical_bin(right, BinaryOp::LogicalOr, BinaryOp::LogicalAnd)) {
        emit_error(expr_span(right), SyntaxErrorKind::NullishCoalescingWithLogicalOp);
      }
    }
    Span span{fast_expr_span(left).lo, fast_expr_span(right).hi};
    BinExpr* bin = alloc(BinExpr{.span = span, .op = info.op, .left = left, .right = right});
    // a ?? b || c : reported over the whole expression, once, when the operator is read.
    if ((info.op == BinaryOp::LogicalOr || info.op == BinaryOp::LogicalAnd) &&
        is_logical_bin(left, BinaryOp::Coalesce, BinaryOp::Coalesce)) {
      emit_error(span, SyntaxErrorKind::NullishCoalescingWithLogicalOp);
    }
    left = Expr::Bin(bin);
  }
}

Failure Parser::fail_unary_in_exp(const Expr& left) {
  // A string_view owns no characters, so the rendered text is handed to keep_text first and the
  // error is built from the view that returns.
  std::string_view rendered = keep_text(render_expr_debug(left));
  return expr_fail_at(current.span(), SyntaxError::unary_in_exp(rendered, expr_span(left)));
}

Result<Expr> Parser::parse_ts_as_or_satisfies(Expr left) {
  SourcePos start = expr_span(left).lo;
  bool is_as = is(K::AsKw);
  // Needs the peek because `const` is a keyword and not a type; this form gets a node of its own
  // without a type annotation.
  if (is_as && peek_kind() == K::ConstKw) {
    // x as const
    bump();
    bump();
    return Expr::TsConstAssertion(alloc(TsConstAssertion{.span = span_from(start), .expr = left}));
  }
  // The lambda bounds both scopes: they end before the check below, which has to see the
  // surrounding context and not the one set for the type.
  Result<TsType> type = [&]() -> Result<TsType> {
    // The word is consumed in type mode, so the type's tokens after it are read as types.
    CtxScope in_type = ctx_scope(ctx::InTypeContext);
    bump();
    CtxScope cond = ctx_scope(0, ctx::NoConditionalTypes);
    return parse_type(current.lo);
  }();
  if (!type.ok()) return Failure{type.error()};
  // x as T >= y : inside the type `>` and `=` were read apart.
  if (!has_ctx(ctx::InTypeContext) && (is(K::LAngle) || is(K::RAngle))) merge_angle_tokens();
  Span span = span_from(start);
  if (is_as) {
    return Expr::TsAs(alloc(TsAsExpr{.span = span, .expr = left, .type_ann = type.value()}));
  }
  return Expr::TsSatisfies(
      alloc(TsSatisfiesExpr{.span = span, .expr = left, .type_ann = type.value()}));
}

// ---- Unary, update and await -------------------------------------------------------------------

Result<Expr> Parser::parse_unary_expr() {
  QN_PARSE_GUARD();
  SourcePos start = current.lo;
  UnaryOp op;
  bool is_unary = true;
  switch (current.kind) {
    case K::Bang:
      op = UnaryOp::LogicalNot;
      break;
    case K::Tilde:
      op = UnaryOp::BitNot;
      break;
    case K::Plus:
      op = UnaryOp::Pos;
      break;
    case K::Minus:
      op = UnaryOp::Neg;
      break;
    case K::TypeofKw:
      op = UnaryOp::TypeOf;
      break;
    case K::VoidKw:
      op = UnaryOp::Void;
      break;
    case K::DeleteKw:
      op = UnaryOp::Delete;
      break;
    default:
      is_unary = false;
      op = UnaryOp::Neg;
      break;
  }
  // The operand is again a unary expression, so prefixes stack from the right: `!-a` is `!(-a)`.
  // Binary operators are left alone, so `-a + b` is `(-a) + b`.
  if (is_unary) {
    bump();
    // Taken before the operand is tried, because a failed attempt may leave current further along.
    SourcePos operand_start = current.lo;
    Result<Expr> operand = parse_unary_expr();
    if (!operand.ok()) [[unlikely]] operand = unary_operand_placeholder(operand.error(), operand_start);
    Expr arg = QN_TRY(operand);
    if (op == UnaryOp::Delete && arg.kind == Expr::Kind::Ident) {
      // delete x   (not delete x.y, not delete (x))
      emit_strict_mode_error(expr_span(arg), SyntaxErrorKind::TS1102);
    }
    return Expr::Unary(
        alloc(UnaryExpr{.span = {start, fast_expr_span(arg).hi}, .op = op, .arg = arg}));
  }

  switch (current.kind) {
    case K::PlusPlus:
    case K::MinusMinus: {
      // ++a   --a.b
      UpdateOp uop = is(K::PlusPlus) ? UpdateOp::Increment : UpdateOp::Decrement;
      bump();
      // Unlike the operators above, `++` and `--` have no placeholder: a missing operand fails the
      // whole expression.
      Expr arg = QN_TRY(parse_unary_expr());
      check_assign_target(arg);
      return Expr::Update(alloc(
          UpdateExpr{.span = {start, expr_span(arg).hi}, .op = uop, .prefix = true, .arg = arg}));
    }
    case K::AwaitKw:
      return parse_await_expr(std::nullopt);
    case K::LAngle:
      // With JSX on, `<` never opens a type assertion, not even in TypeScript. The longer tokens
      // starting with `>` are accepted because the lexer joins characters: in `<>=</>` the
      // fragment's `>` is peeked as `>=`.
      if (has_syntax(syntax::JSX)) {
        // <div>…</div>   <>…</>   but not < 1
        TokenKind next = peek_kind();
        if (quern::is_word(next) || next == K::RAngle || next == K::RAngleEq || next == K::RShift ||
            next == K::URShift || next == K::RShiftEq || next == K::URShiftEq) {
          return parse_jsx_element_expr(start);
        }
      } else if (is_ts()) {
        return parse_ts_type_assertion();
      }
      break;
    default:
      break;
  }

  Expr e = QN_TRY(parse_lhs_expr());
  // A line break before `++` ends the operand: `a`, newline, `++b` is two statements. At most one
  // postfix operator is taken here.
  if (e.kind == Expr::Kind::Arrow || current.had_line_break) return e;
  if (is(K::PlusPlus) || is(K::MinusMinus)) {
    // a++   a.b--
    UpdateOp uop = is(K::PlusPlus) ? UpdateOp::Increment : UpdateOp::Decrement;
    check_assign_target(e);
    bump();
    return Expr::Update(alloc(
        UpdateExpr{.span = span_from(expr_span(e).lo), .op = uop, .prefix = false, .arg = e}));
  }
  return e;
}

Result<Expr> Parser::unary_operand_placeholder(Error* err, SourcePos operand_start) {
  if (guard_tripped()) return Failure{err};
  // !)   : the operand's error is recorded and an empty placeholder stands for it.
  record_error(err);
  // The operator before the operand takes up at least one position, so the subtraction cannot go
  // below zero. The result is an empty span just before the operand.
  SourcePos at = operand_start - 1;
  return Expr::Invalid(alloc(Invalid{Span{at, at}}));
}

// Both forms take a unary operand, so `<T>a + b` asserts `a` alone and the sum is built around it
// by the climb.
Result<Expr> Parser::parse_ts_type_assertion() {
  Span angle = bump();
  if (is(K::ConstKw)) {
    // <const>x
    bump();
    QN_TRY(expect_token(K::RAngle));
    Expr arg = QN_TRY(parse_unary_expr());
    return Expr::TsConstAssertion(
        alloc(TsConstAssertion{.span = {angle.lo, expr_span(arg).hi}, .expr = arg}));
  }
  // <T>x
  if (has_syntax(syntax::RejectAmbiguousAngles)) {
    emit_error(angle, SyntaxErrorKind::ReservedTypeAssertion);
  }
  TsType type = QN_TRY(parse_type_in_type_ctx());
  if (!is(K::RAngle)) return fail_expected(K::RAngle);
  bump();
  Expr arg = QN_TRY(parse_unary_expr());
  return Expr::TsTypeAssertion(
      alloc(TsTypeAssertion{.span = {angle.lo, expr_span(arg).hi}, .expr = arg, .type_ann = type}));
}

// Pass start when the caller has already consumed `await`; its span is then measured from there.
// With nullopt the word is still current and is consumed here.
Result<Expr> Parser::parse_await_expr(std::optional<SourcePos> start) {
  Span await_span = start ? span_from(*start) : bump();
  if (is(K::Star)) return fail_here(SyntaxErrorKind::AwaitStar);
  // Only outside async code can `await` be a name, and only if what follows cannot begin an
  // operand. In async code `await;` goes on to the operand and fails there.
  if (!has_ctx(ctx::InAsync) && (is(K::RBrace) || is(K::Semi) || is(K::RParen) || is(K::RBracket) ||
                                 is(K::Comma) || is(K::EndOfFile) || current.had_line_break)) {
    // await;   f(await)   await <line break>   : the identifier await.
    if (has_ctx(ctx::InModule)) emit_error(await_span, SyntaxErrorKind::InvalidIdentInAsync);
    return Expr::Ident(alloc(Ident{.span = await_span, .sym = kAwaitAtom}));
  }
  if (has_ctx(ctx::TopLevel) && !start) {
    // Set even when the await is reported as an error below; a top-level await counts as a sign
    // that the source is a module.
    state.module_syntax_seen = true;
    if (!has_ctx(ctx::MayBeModule)) {
      emit_error(await_span, SyntaxErrorKind::TopLevelAwaitInScript);
    }
  }
  // This error and the next do not stop the parse, so an Await node is still built and later code
  // is checked as usual.
  if (has_ctx(ctx::InFunctionBody) && !has_ctx(ctx::InAsync)) {
    emit_error(await_span, SyntaxErrorKind::AwaitInFunction);
  }
  if (has_ctx(ctx::InParamList) && !has_ctx(ctx::InFunctionBody)) {
    emit_error(await_span, SyntaxErrorKind::AwaitParamInAsync);
  }
  // A unary operand means `await a + b` is `(await a) + b`; `await a ** b` is then refused in
  // parse_bin_ops.
  Expr arg = QN_TRY(parse_unary_expr());
  return Expr::Await(alloc(AwaitExpr{.span = {await_span.lo, expr_span(arg).hi}, .arg = arg}));
}

}  // namespace quern
