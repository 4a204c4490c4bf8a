// Checkpoints, speculative attempts, the memo of failed attempts and the parse guards.

#include "parser/parser.h"

namespace quern {

Checkpoint Parser::save_checkpoint() {
  Checkpoint cp;
  cp.lexer = lexer.save_lexer_checkpoint();
  cp.peeked = peeked;
  // The checkpoint gets its own copy of an error inside the peeked value, so it does not share
  // that cell with the live token. With nothing peeked, the plain copy above is enough.
  if (peeked.full) cp.peeked.value = clone_token_value(lexer.arena, peeked.value);
  cp.prev_span = prev_span;
  cp.current = current;
  cp.token_flags = lexer.token_flags;
  return cp;
}

// Going over the budget does not cut the restore short: aborted_ is set and the state is still put
// back.
void Parser::restore_checkpoint(Checkpoint& cp) {
  // Only rollbacks make the parse read tokens again, so the budget is checked here.
  if (tokens_read_ > token_budget_) aborted_ = true;
  lexer.restore_lexer_checkpoint(cp.lexer);
  // This must follow the lexer's restore, so that the sticky flags are present whatever context
  // was put back.
  lexer.ctx |= sticky_ctx();
  current = cp.current;
  peeked = cp.peeked;
  prev_span = cp.prev_span;
  lexer.token_flags = cp.token_flags;
}

// The result is an index, which stays usable while nested attempts push further checkpoints.
uint32_t Parser::push_checkpoint() {
  checkpoints_.push_back(save_checkpoint());
  return static_cast<uint32_t>(checkpoints_.size() - 1);
}

// The checkpoint is taken before errors are muted, so it does not record the muting done here.
Speculation::Speculation(Parser& p)
    : p_(p), index_(p.push_checkpoint()), saved_ctx_(p.lexer.ctx) {
  p_.set_ctx_flags(saved_ctx_ | ctx::MuteErrors);
}

// Only the MuteErrors bit returns to its earlier setting; other context changes made by the
// attempt stay. Inside an outer attempt that was already muted, errors remain muted.
void Speculation::commit() {
  done_ = true;
  p_.set_ctx_flags((p_.lexer.ctx & ~ctx::MuteErrors) | (saved_ctx_ & ctx::MuteErrors));
}

void Speculation::rollback() {
  done_ = true;
  p_.restore_checkpoint(p_.checkpoints_[index_]);
}

Lookahead::Lookahead(Parser& p) : p_(p), index_(p.push_checkpoint()) {}

// The restore reads the entry at index_, so it has to come before the pop.
Lookahead::~Lookahead() {
  p_.restore_checkpoint(p_.checkpoints_[index_]);
  p_.pop_checkpoints(index_);
}

// Slots are kept per nesting depth and reused: two sibling functions at depth 0 share slot 0.
// Swapping the containers moves the outer function's contents aside without copying them. Scopes
// must end in reverse order, since the depth alone selects the slot.
FunctionStateScope::FunctionStateScope(Parser& p) : p_(p) {
  std::vector<std::unique_ptr<FunctionState>>& stack = p_.saved_function_states_;
  if (p_.function_depth_ == stack.size()) stack.push_back(std::make_unique<FunctionState>());
  FunctionState& slot = *stack[p_.function_depth_++];
  FunctionState& s = p_.state;
  slot.arrow_start = s.arrow_start;
  s.arrow_start = 0;
  // The body starts with what the slot held: left-overs of an earlier body, emptied.
  s.labels.swap(slot.labels);
  s.labels.clear();
  s.trailing_comma_spans.swap(slot.trailing_comma_spans);
  if (!s.trailing_comma_spans.empty()) s.trailing_comma_spans.clear();
}

// The swaps bring back the outer function's contents and leave those of the finished body in the
// slot, for the next constructor at this depth to clear.
FunctionStateScope::~FunctionStateScope() {
  FunctionState& slot = *p_.saved_function_states_[--p_.function_depth_];
  FunctionState& s = p_.state;
  s.arrow_start = slot.arrow_start;
  s.labels.swap(slot.labels);
  s.trailing_comma_spans.swap(slot.trailing_comma_spans);
}

// ---- The memo of failed attempts ---------------------------------------------------------------

namespace {
size_t attempt_hash(const AttemptTag* tag, SourcePos pos, ContextFlags ctx) {
  uint64_t h = reinterpret_cast<uintptr_t>(tag);
  h ^= (uint64_t(pos) << 32) | ctx;
  // Multiplication carries bits only upwards, so the position, which sits from bit 32 up, would
  // not reach the low bits that the mask keeps. The shift below folds the high bits down.
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h ^ (h >> 29));
}
}  // namespace

// Linear probing: an empty slot ends the search, so the table must be allocated and never full.
bool Parser::find_failed_attempt(const AttemptTag& tag, SourcePos pos, ContextFlags ctx) const {
  size_t i = attempt_hash(&tag, pos, ctx) & failed_attempts_mask_;
  for (;;) {
    const FailedAttempt& f = failed_attempts_[i];
    if (f.tag == nullptr) return false;
    if (f.tag == &tag && f.pos == pos && f.ctx == ctx) return true;
    i = (i + 1) & failed_attempts_mask_;
  }
}

void Parser::remember_failed_attempt(const AttemptTag& tag, SourcePos pos, ContextFlags ctx) {
  // Keeps the table at most three quarters full. With 64 slots the 48th entry still fits (192 >
  // 192 is false), while the 49th (196 > 192) doubles the table first. Growing changes the mask,
  // so it precedes the slot computation.
  if ((failed_attempts_count_ + 1) * 4 > (failed_attempts_mask_ + 1) * 3 || !failed_attempts_) {
    grow_failed_attempts();
  }
  size_t i = attempt_hash(&tag, pos, ctx) & failed_attempts_mask_;
  for (;;) {
    FailedAttempt& f = failed_attempts_[i];
    if (f.tag == nullptr) {
      f = FailedAttempt{&tag, pos, ctx};
      failed_attempts_count_++;
      return;
    }
    if (f.tag == &tag && f.pos == pos && f.ctx == ctx) return;
    i = (i + 1) & failed_attempts_mask_;
  }
}

void Parser::grow_failed_attempts() {
  size_t old_slots = failed_attempts_ ? failed_attempts_mask_ + 1 : 0;
  // Starting at 64 and doubling keeps the size a power of two, as masking with slots - 1 requires.
  size_t slots = old_slots == 0 ? 64 : old_slots * 2;
  std::unique_ptr<FailedAttempt[]> old = std::move(failed_attempts_);
  failed_attempts_ = std::make_unique<FailedAttempt[]>(slots);
  for (size_t i = 0; i < slots; i++) failed_attempts_[i] = FailedAttempt{nullptr, 0, 0};
  failed_attempts_mask_ = slots - 1;
  failed_attempts_count_ = 0;
  for (size_t i = 0; i < old_slots; i++) {
    const FailedAttempt& f = old[i];
    // Entries are inserted afresh because their slots depend on the mask, and each one is counted
    // again from zero. The doubled table has room for them, so this does not grow it again.
    if (f.tag != nullptr) remember_failed_attempt(*f.tag, f.pos, f.ctx);
  }
}

// ---- Guards ------------------------------------------------------------------------------------

Failure Parser::guard_failure() {
  // Nesting this deep, or speculation this costly, is no real code: end the parse. The guard
  // stays tripped, so every production still on the stack fails at its next guard too.
  aborted_ = true;
  return Failure{
      make_error(current.span(),
                 SyntaxError::unexpected(current_token_text(), "input that nests less deeply"))};
}

}  // namespace quern
