#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/arena.h"
#include "common/atom.h"
#include "common/result.h"
#include "common/source_map.h"
#include "common/span.h"
#include "lexer/context.h"
#include "lexer/error.h"
#include "lexer/token.h"

namespace quern {

/// The input of a lexer: the file's text (followed by zero padding), a cursor into it, and the
/// positions of the text's start and end. Readers may look up to PaddedText::kPadding bytes past
/// the cursor without a bound check; the padding reads as NUL bytes.
struct SourceInput {
  const char* base = nullptr;  // first byte of the text
  const char* cur = nullptr;   // the cursor
  const char* end = nullptr;   // one past the last byte; PaddedText::kPadding zeros follow
  SourcePos start_pos = 0;
  SourcePos end_pos = 0;

  /// The position of the cursor.
  SourcePos pos() const { return start_pos + static_cast<SourcePos>(cur - base); }
  /// The position of a pointer into the text.
  SourcePos pos_of(const char* p) const { return start_pos + static_cast<SourcePos>(p - base); }
  /// The pointer of a position in the text.
  const char* ptr_of(SourcePos p) const { return base + (p - start_pos); }
  bool at_end() const { return cur >= end; }
  /// The byte at the cursor plus `ahead`; 0 in the padding after the end.
  uint8_t peek(size_t ahead = 0) const { return static_cast<uint8_t>(cur[ahead]); }
  /// Moves the cursor to position p (checkpoint restore, rescans).
  void reset_to(SourcePos p) { cur = base + (p - start_pos); }
  /// The source text of [lo, hi).
  std::string_view slice(SourcePos lo, SourcePos hi) const {
    return {base + (lo - start_pos), static_cast<size_t>(hi - lo)};
  }
};

/// Line: a `//` comment, or the rest of a line skipped after `<!--`, `-->` or a conflict marker.
enum class CommentKind : uint8_t { Line = 0, Block = 1 };

/// One source comment: its body without the markers.
struct Comment {
  Atom text;
  Span span;
  CommentKind kind = CommentKind::Line;
};

/// Leading: belongs before the token that starts at the position; Trailing: after the token that
/// ends there.
enum class CommentPlacement : uint8_t { Leading = 0, Trailing = 1 };

/// A comment tied to a token position: the start of the following token (leading) or the end
/// of the previous one (trailing).
struct PlacedComment {
  Comment comment;
  SourcePos pos = 0;
  CommentPlacement placement = CommentPlacement::Leading;
};

/// An optional receiver of the collected comments, handed over at the end of input.
struct CommentSink {
  void* data = nullptr;
  void (*add_leading)(void* data, SourcePos pos, Comment comment) = nullptr;
  void (*add_trailing)(void* data, SourcePos pos, Comment comment) = nullptr;
};

/// Bits of `Lexer::token_flags`.
namespace token_flags {
inline constexpr uint8_t Escaped = 1u << 0;  // the word contained a \u escape
}

/// The part of the lexer that a checkpoint copies whole: a plain value.
struct LexerState {
  /// When non-zero, the next token is read as a regular expression starting there (0 never names
  /// a character, so it means no request).
  SourcePos regex_rescan_at = 0;
  /// The value of the current token; meaningful only while its kind carries a value.
  TokenValue token_value;
  /// Where the token being read starts; readers start their error spans here.
  SourcePos token_start = 0;
  /// Where the last token produced ended.
  SourcePos prev_token_end = 0;
  /// A line terminator was skipped since the last token (or the token is the file's first).
  bool had_line_break = false;
  /// No token has been read yet.
  bool at_file_start = true;
  /// The kind of the last token produced; NoToken before the first.
  TokenKind prev_token_kind = TokenKind::NoToken;
};
static_assert(std::is_trivially_copyable_v<LexerState>);

/// What a parser checkpoint keeps of the lexer: the state (with a deep copy of the token value),
/// the lengths of the comment lists, the context word and the input position. Errors are not part
/// of it.
struct LexerCheckpoint {
  LexerState state;
  uint32_t placed_comments = 0;
  uint32_t pending_leading = 0;
  ContextFlags ctx = 0;
  SourcePos pos = 0;
};

/// Where the lexer stood before it read a token. Rewinding to it forgets that token and what
/// reading it recorded (comments, errors), so that the same text can be read again in another
/// mode: the parser takes a mark before it reads its one-token lookahead and rewinds to it when a
/// regular-expression, template or JSX reading of the current token makes the lookahead wrong.
struct LexerMark {
  LexerState state;
  SourcePos pos = 0;
  uint32_t placed_comments = 0;
  uint32_t pending_leading = 0;
  uint32_t errors = 0;
  uint32_t module_only_errors = 0;
};

/// The outcome of a reader: a token kind, or the error that made it fail.
using LexResult = Result<TokenKind>;

/// The lexer of one parse. The parser record begins with it, and every lexing and parsing
/// operation works on that one record. The lexer keeps no memory of templates or JSX: the parser
/// asks for those readings itself.
class Lexer {
 public:
  /// A lexer over `file`, as the check builds it: context TopLevel, no comment collection, a new
  /// atom table of 128 slots in `arena`, positioned at the file's start. `arena` holds the error
  /// records and decoded texts of the parse and must outlive every value the lexer hands out.
  Lexer(Arena& arena, const SourceFile& file, SyntaxOptions syntax,
        TargetVersion target = TargetVersion::EsLatest);
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  // ---- The next-token loop (lexer.cpp, punctuators.cpp) --------------------------------------

  /// The next token, its value left in state.token_value; none at the end of input. Runs the
  /// regular-expression rescan first when one is requested. (Inline, so that the caller builds
  /// the token from the lexer's fields.)
  std::optional<Token> next_token() {
    TokenKind kind = read_next_token();
    if (kind == TokenKind::NoToken) return std::nullopt;
    return Token{token_lo_, input.pos(), kind, state.had_line_break};
  }
  /// next_token for a caller that stores the token's fields itself: the kind (NoToken at the end
  /// of input) comes back in a register, the span is [token_lo(), token_hi()) and the line-break
  /// flag state.had_line_break. A Token returned by value is assembled in memory by the
  /// compiler and read back in a wider load, which stalls.
  TokenKind next_token_kind() { return read_next_token(); }
  /// The start of the token the last next_token or next_token_kind read.
  SourcePos token_lo() const { return token_lo_; }
  /// The end of that token.
  SourcePos token_hi() const { return input.pos(); }
  /// Switches comment collection on (before the first token); `sink`, when given, receives every
  /// comment at the end of input.
  void collect_comments(CommentSink* sink = nullptr);
  /// Takes the Error out of the value of a LexingError token, leaving the slot empty. Any other
  /// value is an internal error.
  Error* take_error_value();
  /// Asks that the next `next_token` read a regular expression from the `/` at `slash_pos`.
  void request_regex_rescan(SourcePos slash_pos) { state.regex_rescan_at = slash_pos; }
  /// Clears the request after the parser has taken the RegexLit.
  void clear_regex_rescan() { state.regex_rescan_at = 0; }

  // ---- Checkpoints and marks (lexer.cpp) -----------------------------------------------------

  /// A checkpoint of the lexer for speculative parsing; the token value is deep-copied.
  LexerCheckpoint save_lexer_checkpoint();
  /// Rewinds the state, the context word, the input position and the comment lists to `cp`.
  /// Errors recorded since stay recorded.
  void restore_lexer_checkpoint(const LexerCheckpoint& cp);
  /// The place before the next token (see LexerMark).
  LexerMark mark() const {
    LexerMark m;
    save_mark(m);
    return m;
  }
  /// mark(), written into `m` field by field. A mark returned by value is built in a temporary
  /// and copied in wide loads that straddle the narrower stores that built it, which stalls; a
  /// caller that keeps the mark in a field of its own should let it be written there.
  void save_mark(LexerMark& m) const {
    m.state = state;
    m.pos = input.pos();
    m.placed_comments = placed_comments ? static_cast<uint32_t>(placed_comments->size()) : 0;
    m.pending_leading = placed_comments ? static_cast<uint32_t>(pending_leading.size()) : 0;
    m.errors = static_cast<uint32_t>(errors.errors.size());
    m.module_only_errors = static_cast<uint32_t>(errors.module_only_errors.size());
  }
  /// Forgets every token read since `m` was taken, with the comments and errors their reading
  /// recorded; the context word is kept. When the held-back module errors were moved to the
  /// error list in between, the error lists are left as they are.
  void rewind_to_mark(const LexerMark& m);

  // ---- Errors (lexer.cpp) --------------------------------------------------------------------

  /// A new error cell in the parse's arena.
  Error* make_error(SourcePos lo, SourcePos hi, SyntaxError kind) {
    return new_error(arena, lo, hi, kind);
  }
  /// A failed reader result over [lo, hi).
  Failure fail_at(SourcePos lo, SourcePos hi, SyntaxError kind) {
    return Failure{make_error(lo, hi, kind)};
  }
  /// Recoverable error over start..current position; dropped under MuteErrors.
  void emit_lexer_error(SourcePos start, SyntaxError kind);
  /// Recoverable error over [lo, hi); dropped under MuteErrors.
  void emit_lexer_error_span(SourcePos lo, SourcePos hi, SyntaxError kind);
  /// An error that holds only in strict code (legacy octal literals and escapes), over
  /// start..current position.
  void emit_lexer_strict_error(SourcePos start, SyntaxError kind);
  /// An error that holds only in module code (HTML-like comments), over start..current position.
  void emit_lexer_module_error(SourcePos start, SyntaxError kind);
  /// Appends to `errors`, unconditionally.
  void push_error(Error* e) { errors.push_error(e); }
  /// Appends to `errors` in a module, else holds the error back.
  void push_module_mode_error(Error* e) {
    errors.push_module_mode_error(e, (ctx & ctx::InModule) != 0);
  }

  // ---- Whitespace, comments, shebang (whitespace.cpp) ----------------------------------------

  /// Skips whitespace, line terminators and comments up to the next token or the end; sets
  /// had_line_break when it crosses a line terminator.
  void skip_whitespace_and_comments();
  /// Skips `marker_len` bytes of marker, then the rest of the line (not its terminator).
  void skip_single_line_comment(size_t marker_len);
  /// The text after a "#!" at the cursor, up to the end of the line; none without "#!".
  std::optional<TokenText> read_hashbang_line();
  /// End of input: hands the collected comments to the sink, when there is one.
  void flush_pending_comments();

  // ---- Punctuators and the byte dispatch (punctuators.cpp) -----------------------------------

  /// Reads the token whose first byte is at the cursor (the byte-handler table). After an
  /// HTML-like comment or a conflict-marker line it reads the token that follows, in a loop.
  LexResult dispatch_byte();

  // ---- Words (identifiers.cpp) ---------------------------------------------------------------

  /// A word read by the scanners: the source slice, or the decoded text (in `scratch`) when it
  /// held an escape.
  struct Word {
    std::string_view text;  ///< valid until the next decoded word when `escaped`
    bool escaped = false;   ///< the word held a `\u` escape
  };
  /// A word whose first letter may begin a keyword: a keyword kind, or Identifier.
  LexResult read_word_token();
  /// A word that is never a keyword (its first character is no lower-case keyword letter).
  LexResult read_identifier();
  /// Reads one word at the cursor.
  Result<Word> scan_identifier_chars();
  /// The character-by-character word reader, continuing at the cursor; `word_start` is where the
  /// word began.
  Result<Word> read_word_slow(const char* word_start);

  /// The outcome of `\u` escapes: a character, a surrogate pair joined into one character, or a
  /// lone surrogate code unit.
  struct CodePointEscape {
    enum class Kind : uint8_t { Char, SurrogatePair, LoneSurrogate } kind = Kind::Char;
    uint32_t value = 0;
  };
  /// Called with the cursor on the `u` of `\u`.
  Result<CodePointEscape> read_code_point_escape();
  /// After a high surrogate's escape, with the cursor on the "{" of a next "\u{": that
  /// escape's value, or none when it is no valid braced escape.
  std::optional<uint32_t> read_braced_escape_quietly();
  /// `count` 0: any number of hex digits; else exactly `count`. None when no digit was read (or
  /// fewer than `count`); the digits read stay consumed.
  Result<std::optional<uint32_t>> read_hex_digits(size_t count);

  /// The character after the one at the cursor, or none.
  std::optional<uint32_t> peek_second_char() const;

  // ---- Strings (strings.cpp), numbers (numbers.cpp), templates (templates.cpp) ---------------

  /// A quoted string; an unterminated one ends before the line terminator, with an error.
  LexResult read_string_literal();
  /// With the cursor on a backslash: none for a line continuation, else the code point (which may
  /// be a lone surrogate).
  Result<std::optional<uint32_t>> read_escape_sequence(bool in_template);
  /// `.`, `...` or a number that begins with a dot.
  LexResult read_dot_or_number();
  /// A number that begins with `0`: radix literals, legacy octal and decimal forms, `0n`.
  LexResult read_zero_number();
  /// A number that begins with 1 to 9.
  LexResult read_decimal_number();
  /// One template chunk, the cursor on its opening backquote or `}`; `start` begins the span of
  /// an unterminated-template error.
  LexResult read_template_chunk(SourcePos start, bool started_at_backtick);
  /// The template that begins at the backquote under the cursor.
  LexResult lex_backtick() { return read_template_chunk(input.pos(), true); }
  /// The template continuation at the `}` at `pos` (after a substitution, started_at_backtick
  /// false), or a whole template read again from its backquote (true).
  Token rescan_template_continuation(SourcePos pos, bool started_at_backtick);

  // ---- Regular expressions (regex.cpp) -------------------------------------------------------

  /// Reads a regular expression starting at `start` (the `/`).
  LexResult read_regex(SourcePos start);

  // ---- JSX (jsx.cpp) --------------------------------------------------------------------------

  /// Between the tags of an element: `{`, `<`, `</`, a text run up to the next `{` or `<`, or
  /// EndOfFile.
  Token next_jsx_content_token();
  /// Inside a tag: `>` and `/` alone, every other token as next_token reads it.
  Token next_jsx_tag_token();
  /// next_jsx_tag_token from `pos`.
  Token next_jsx_tag_token_at(SourcePos pos);
  /// Joins the `-` parts that follow the word just read into one JSXName starting at `start`.
  Token extend_jsx_name(SourcePos start);
  /// With the cursor on `&`: the character a reference stands for (the cursor after it), or `&`
  /// itself with the cursor just after it when the text is no valid reference.
  uint32_t decode_jsx_char_ref();

  // ---- State ----------------------------------------------------------------------------------

  /// What a checkpoint copies whole.
  LexerState state;
  /// The collected comments; absent when comments are not collected (the check's setting).
  std::optional<std::vector<PlacedComment>> placed_comments;
  /// Comments seen since the last token that belong to the next one.
  std::vector<Comment> pending_leading;
  /// Receives the comments at the end of input; only ever set with placed_comments.
  CommentSink* comments_sink = nullptr;
  /// The recoverable errors and the errors held back until the source is known to be a module.
  ErrorLists errors;
  /// The text and the cursor.
  SourceInput input;
  /// The parse's arena: error records and decoded texts.
  Arena& arena;
  /// The parse's own atom table.
  AtomTable atoms;
  /// The parser's context word, which the readers consult (strict code, types, muted errors).
  ContextFlags ctx = ctx::TopLevel;
  /// Where the file starts.
  SourcePos start_pos = 0;
  /// The language switches, fixed for the parse.
  SyntaxOptions syntax = 0;
  /// The language edition, fixed for the parse.
  TargetVersion target = TargetVersion::EsLatest;
  /// Flags of the current token (token_flags::Escaped); cleared before each token read through
  /// the dispatch.
  uint8_t token_flags = 0;

  /// A reusable buffer for decoded texts (escaped words, string values, template chunks, JSX
  /// text); a text that must outlive the reader is copied into the arena.
  std::string scratch;

 private:
  /// The body of next_token: the kind of the token read (its start in token_lo_), or NoToken at
  /// the end of input.
  TokenKind read_next_token();
  /// read_next_token for the first token of the file and for a requested regex rescan.
  [[gnu::noinline]] TokenKind read_first_or_rescanned_token();
  /// read_next_token after the whitespace and comments: the end of input, or the token.
  [[gnu::always_inline]] inline TokenKind read_token_after_blanks();
  /// read_next_token at the first byte of the token, `p`.
  [[gnu::always_inline]] inline TokenKind read_token_at(const char* p);
  /// The token at `p`, whose first byte is `first`, for the commonest kinds; a tail call for the
  /// others. kAfterGap: the gap before the token has been skipped.
  template <bool kAfterGap>
  [[gnu::always_inline]] inline TokenKind read_token_fast(const char* p, uint8_t first);
  /// read_token_at, out of line: the tokens read_next_token does not finish itself.
  [[gnu::noinline]] TokenKind read_token_general(const char* p);
  /// read_next_token when the gap before the token is more than one space (or there is no
  /// token); `p` is on the gap's first byte after that space.
  [[gnu::noinline]] TokenKind read_token_after_gap(const char* p);
  /// The end of read_next_token when comments wait to be placed before the token.
  [[gnu::noinline]] TokenKind finish_token_with_comments(SourcePos lo, TokenKind kind);
  /// After an HTML-like comment or a conflict-marker line: the token that follows, if any.
  [[gnu::noinline]] LexResult read_on_after_comment_line();
  /// read_word_token for a word with an escape or a non-ASCII character, from its start.
  [[gnu::noinline]] LexResult read_word_token_slow(const char* start);
  /// The reader of the byte at the cursor `p` (input.cur), whose value is `first`; kReadOn after
  /// a skipped comment line.
  LexResult read_token_at_cursor(const char* p, uint8_t first);
  /// Inside a TypeScript type, "<" and ">" are read one at a time.
  bool angle_stands_alone() const {
    return (syntax & syntax::TypeScript) &&
           (ctx & (ctx::InTypeContext | ctx::MergeAnglesInType)) == ctx::InTypeContext;
  }
  /// Control bytes and DEL: UnexpectedChar.
  LexResult lex_invalid_byte();
  /// A word that starts with an ID_Start character, else UnexpectedChar.
  LexResult lex_non_ascii();
  /// The operators that begin with < > = - |, with their comment and conflict-marker forms.
  LexResult lex_langle();
  LexResult lex_rangle();
  LexResult lex_eq();
  LexResult lex_minus();
  LexResult lex_pipe();
  /// A conflict-marker line of seven `marker` characters: records TS1185, skips the line
  /// (`skip_from` bytes after the token start, with `marker_len` marker bytes) and what follows.
  void skip_conflict_marker(size_t skip_from, size_t marker_len);
  /// After an HTML-like comment or a conflict marker: skips the line and what follows it.
  void skip_comment_line(size_t marker_len);
  /// A `/* */` comment at the cursor.
  void skip_block_comment();
  /// The placement of a comment read now: leading or trailing.
  bool block_comment_is_leading(bool line_break_before, const char* after_comment) const;
  bool line_comment_is_leading() const;
  /// Keeps a comment read while comments are collected: pending when leading, placed when not.
  void record_comment(Comment c, bool leading);
  /// Moves the pending leading comments to the placed ones at `pos`.
  void place_pending_comments(SourcePos pos);
  /// Stores a token's failure as its value and gives LexingError.
  TokenKind fail_token(Error* e);
  /// Finishes a token read outside next_token: comments, prev_token_end and prev_token_kind.
  void finish_token(SourcePos lo, TokenKind kind) {
    if (placed_comments && !pending_leading.empty()) [[unlikely]]
      place_pending_comments(lo);
    state.prev_token_end = input.pos();
    state.prev_token_kind = kind;
  }

  /// The start of the token next_token returns: token_start, except for a regular expression
  /// (the rescan position) and a token read after an HTML-like comment or a conflict marker
  /// (where the comment began).
  SourcePos token_lo_ = 0;

  /// A stable copy of `text` in the arena (decoded texts built in `scratch`).
  TokenText stable_text(std::string_view text, bool thread_store = false) {
    return TokenText::of(arena.copy(text), thread_store);
  }
  /// The fraction, exponent and value of a decimal number whose integer digits are
  /// [int_begin, int_end) and whose text starts at `start`.
  LexResult decimal_continuation(const char* start, const char* int_begin, const char* int_end,
                                 bool int_separator);
  /// IdentAfterNum when a word starts right after a number ("3in").
  Result<void> reject_ident_after_number();
};

/// Whether a word kind is reserved under the given context: await in async code, static blocks
/// and strict code; let, static, implements, interface, package, private, protected and public in
/// strict code; yield in generators and strict code; the other reserved words and enum always.
bool is_keyword_reserved_in_ctx(TokenKind kind, ContextFlags ctx);

/// The keyword or contextual-word kind of a word, or NoToken; matching is exact and
/// case-sensitive. `module` and `constructor` are no keywords here.
TokenKind match_keyword(std::string_view word);

}  // namespace quern
