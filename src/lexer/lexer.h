#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
/// positions of the text's start and end.
struct SourceInput {
  const char* base = nullptr;  // first byte of the text
  const char* cur = nullptr;   // the cursor
  const char* end = nullptr;   // one past the last byte; PaddedText::kPadding zeros follow
  SourcePos start_pos = 0;
  SourcePos end_pos = 0;

  SourcePos pos() const { return start_pos + static_cast<SourcePos>(cur - base); }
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

enum class CommentKind : uint8_t { Line = 0, Block = 1 };

/// One source comment: its body without the markers.
struct Comment {
  Atom text;
  Span span;
  CommentKind kind = CommentKind::Line;
};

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
  SourcePos token_start = 0;
  SourcePos prev_token_end = 0;
  bool had_line_break = false;
  bool at_file_start = true;
  TokenKind prev_token_kind = TokenKind::NoToken;
};

/// The outcome of a byte handler: a token kind, or the error that made it fail.
using LexResult = Result<TokenKind>;

/// The lexer of one parse. The parser record begins with it, and every lexing and parsing
/// operation works on that one record.
class Lexer {
 public:
  /// A lexer over `file`, as the check builds it: context TopLevel, no comment collection, a new
  /// atom table of 128 slots in `arena`, positioned at the file's start.
  Lexer(Arena& arena, const SourceFile& file, SyntaxOptions syntax,
        TargetVersion target = TargetVersion::EsLatest);
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  // ---- The next-token loop (lexer.cpp) -------------------------------------------------------

  /// The next token, its value left in state.token_value; none at the end of input.
  std::optional<Token> next_token();
  /// Switches comment collection on (before the first token).
  void collect_comments(CommentSink* sink = nullptr);

  // ---- Errors (lexer.cpp) --------------------------------------------------------------------

  Error* make_error(SourcePos lo, SourcePos hi, SyntaxError kind) {
    return new_error(arena, lo, hi, kind);
  }
  /// A failed reader result over [lo, hi).
  Failure fail_at(SourcePos lo, SourcePos hi, SyntaxError kind) {
    return Failure{make_error(lo, hi, kind)};
  }
  /// Recoverable error over start..current position; dropped under MuteErrors.
  void emit_lexer_error(SourcePos start, SyntaxError kind);
  void emit_lexer_error_span(SourcePos lo, SourcePos hi, SyntaxError kind);
  /// An error that holds only in strict code (legacy octal literals and escapes).
  void emit_lexer_strict_error(SourcePos start, SyntaxError kind);
  /// An error that holds only in module code (HTML-like comments).
  void emit_lexer_module_error(SourcePos start, SyntaxError kind);
  void push_error(Error* e) { errors.push_error(e); }
  void push_module_mode_error(Error* e) {
    errors.push_module_mode_error(e, (ctx & ctx::InModule) != 0);
  }

  // ---- Whitespace, comments, shebang (whitespace.cpp) ----------------------------------------

  void skip_whitespace_and_comments();
  void skip_single_line_comment(size_t marker_len);
  std::optional<Atom> read_hashbang_line();
  void flush_pending_comments();

  // ---- Punctuators (punctuators.cpp) and words (identifiers.cpp) -----------------------------

  /// The reader of a first byte (the byte-handler table).
  LexResult dispatch_byte();
  LexResult lex_non_ascii();
  LexResult read_identifier();

  /// A word read by the scanners: the source slice, or the decoded text when it held an escape.
  struct Word {
    std::string_view text;
    bool escaped = false;
  };
  Result<Word> scan_identifier_chars();

  /// The outcome of `\u` escapes: a character, a surrogate pair joined into one character, or a
  /// lone surrogate code unit.
  struct CodePointEscape {
    enum class Kind : uint8_t { Char, SurrogatePair, LoneSurrogate } kind = Kind::Char;
    uint32_t value = 0;
  };
  /// Called with the cursor on the `u` of `\u`.
  Result<CodePointEscape> read_code_point_escape();
  /// `count` 0: any number of hex digits; else exactly `count`. None when no digit was read.
  Result<std::optional<uint32_t>> read_hex_digits(size_t count);

  /// The character after the one at the cursor, or none.
  std::optional<uint32_t> peek_second_char() const;
  /// The character at the cursor (decoded), or none at the end.
  std::optional<uint32_t> cur_char() const;
  void bump_char();

  // ---- Strings (strings.cpp), numbers (numbers.cpp), templates (templates.cpp) ---------------

  LexResult read_string_literal();
  /// With the cursor on a backslash: none for a line continuation, else the code point.
  Result<std::optional<uint32_t>> read_escape_sequence(bool in_template);
  LexResult read_dot_or_number();
  LexResult read_zero_number();
  LexResult read_decimal_number();
  LexResult read_template_chunk(SourcePos start, bool started_at_backtick);
  LexResult lex_backtick();
  /// The template continuation after a `}` (the parser calls it directly).
  Token rescan_template_continuation(SourcePos pos, bool started_at_backtick);

  // ---- Regular expressions (regex.cpp) --------------------------------------------------------

  /// Reads a regular expression starting at `start` (the `/`).
  LexResult read_regex(SourcePos start);

  // ---- JSX (jsx.cpp) --------------------------------------------------------------------------

  Token next_jsx_content_token();
  Token next_jsx_tag_token();
  Token next_jsx_tag_token_at(SourcePos pos);
  Token extend_jsx_name(SourcePos start);

  // ---- State ----------------------------------------------------------------------------------

  LexerState state;
  std::optional<std::vector<PlacedComment>> placed_comments;
  std::vector<Comment> pending_leading;
  CommentSink* comments_sink = nullptr;
  ErrorLists errors;
  SourceInput input;
  Arena& arena;
  AtomTable atoms;
  ContextFlags ctx = ctx::TopLevel;
  SourcePos start_pos = 0;
  SyntaxOptions syntax = 0;
  TargetVersion target = TargetVersion::EsLatest;
  uint8_t token_flags = 0;

  /// A reusable buffer for decoded texts (escaped words, string values, template chunks).
  std::string scratch;
};

/// Whether a word kind is reserved under the given context: await in async code, static blocks
/// and strict code; let, static, implements, interface, package, private, protected and public in
/// strict code; yield in generators and strict code; the other reserved words and enum always.
bool is_keyword_reserved_in_ctx(TokenKind kind, ContextFlags ctx);

}  // namespace quern
