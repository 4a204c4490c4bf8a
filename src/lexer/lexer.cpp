/*
 * Sets a lexer up over one source file and gives the token readers what they share: error
 * recording, failed reads carried as tokens, comment placement and ways back to an earlier
 * position. A failed read travels as a LexingError token whose value holds the error until
 * take_error_value collects it. Going back means restoring the state, moving the input and cutting
 * the comment lists to their saved lengths; only a mark also cuts the error lists.
 */
#include "lexer/lexer.h"

#include "common/assert.h"

namespace quern {

Lexer::Lexer(Arena& arena_, const SourceFile& file, SyntaxOptions syntax_, TargetVersion target_)
    : arena(arena_),
      atoms(arena_, 128),
      start_pos(file.start_pos),
      syntax(syntax_),
      target(target_) {
  input.base = file.src.data();
  input.cur = input.base;
  input.end = input.base + file.src.size();
  input.start_pos = file.start_pos;
  input.end_pos = file.end_pos;
  // No token precedes the first one, so the previous token is taken to end where the file starts.
  state.prev_token_end = file.start_pos;
}

void Lexer::collect_comments(CommentSink* sink) {
  // A second call keeps the comments already placed and only swaps the sink.
  if (!placed_comments) placed_comments.emplace();
  comments_sink = sink;
}

// ---- Errors ----------------------------------------------------------------------------------

void Lexer::emit_lexer_error(SourcePos start, SyntaxError kind) {
  emit_lexer_error_span(start, input.pos(), kind);
}

void Lexer::emit_lexer_error_span(SourcePos lo, SourcePos hi, SyntaxError kind) {
  if (ctx & ctx::MuteErrors) return;
  push_error(make_error(lo, hi, kind));
}

void Lexer::emit_lexer_strict_error(SourcePos start, SyntaxError kind) {
  if (ctx & ctx::Strict) {
    emit_lexer_error(start, kind);
    return;
  }
  // Held back (or recorded, in a module) even while errors are muted: whether it counts is only
  // known once the source turns out to be a module.
  push_module_mode_error(make_error(start, input.pos(), kind));
}

void Lexer::emit_lexer_module_error(SourcePos start, SyntaxError kind) {
  push_module_mode_error(make_error(start, input.pos(), kind));
}

// ---- The next-token loop ---------------------------------------------------------------------

TokenKind Lexer::fail_token(Error* e) {
  state.token_value = TokenValue::make_error(e);
  return TokenKind::LexingError;
}

// Gives every waiting comment the same position, in source order. It dereferences placed_comments,
// so collect_comments must have run first.
void Lexer::place_pending_comments(SourcePos pos) {
  for (Comment& c : pending_leading) {
    placed_comments->push_back(PlacedComment{c, pos, CommentPlacement::Leading});
  }
  pending_leading.clear();
}

// Clears the value as it hands the error over, so a second call without a new failure hits the
// unreachable check.
Error* Lexer::take_error_value() {
  TokenValue& v = state.token_value;
  if (v.kind != TokenValue::Kind::Error) QN_UNREACHABLE("internal error: entered unreachable code");
  Error* e = v.error;
  v = TokenValue{};
  return e;
}

// ---- Checkpoints and marks -------------------------------------------------------------------

LexerCheckpoint Lexer::save_lexer_checkpoint() {
  LexerCheckpoint cp;
  cp.state = state;
  cp.state.token_value = clone_token_value(arena, state.token_value);
  if (placed_comments) {
    cp.placed_comments = static_cast<uint32_t>(placed_comments->size());
    cp.pending_leading = static_cast<uint32_t>(pending_leading.size());
  }
  cp.ctx = ctx;
  cp.pos = input.pos();
  return cp;
}

void Lexer::restore_lexer_checkpoint(const LexerCheckpoint& cp) {
  state = cp.state;
  ctx = cp.ctx;
  if (input.pos() != cp.pos) input.reset_to(cp.pos);
  if (placed_comments) {
    // Only ever shrinks: pending_leading may have been emptied by placement since the save, and
    // growing it would add blank comments.
    if (placed_comments->size() > cp.placed_comments) placed_comments->resize(cp.placed_comments);
    if (pending_leading.size() > cp.pending_leading) pending_leading.resize(cp.pending_leading);
  }
}

// Unlike a checkpoint restore, this leaves ctx as it is.
void Lexer::rewind_to_mark(const LexerMark& m) {
  state = m.state;
  if (input.pos() != m.pos) input.reset_to(m.pos);
  if (placed_comments) {
    if (placed_comments->size() > m.placed_comments) placed_comments->resize(m.placed_comments);
    if (pending_leading.size() > m.pending_leading) pending_leading.resize(m.pending_leading);
  }
  // What the forgotten reading recorded sits at the ends of the lists, unless the held-back
  // errors were moved in between; then the two lists no longer tell it apart.
  std::vector<Error*>& held = errors.module_only_errors;
  // With a mark at 2 held and 1 recorded, lists of 3 and 2 are cut back; if the held ones have
  // moved, 0 is below 2 and both lists stay whole.
  if (held.size() >= m.module_only_errors && errors.errors.size() >= m.errors) {
    held.resize(m.module_only_errors);
    errors.errors.resize(m.errors);
  }
}

}  // namespace quern
