#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/atom.h"
#include "common/bigint.h"
#include "common/span.h"

namespace quern {

class Arena;
struct Error;

/// A token kind: one byte, compared as numbers and ranges (see token_kind.def for the blocks).
enum class TokenKind : uint8_t {
#define QN_TOKEN(name, text, display) name,
#define QN_WORD(name, spelling) name,
#include "lexer/token_kind.def"
#undef QN_TOKEN
#undef QN_WORD
};

inline constexpr size_t kTokenKindCount = 0
#define QN_TOKEN(name, text, display) +1
#define QN_WORD(name, spelling) +1
#include "lexer/token_kind.def"
#undef QN_TOKEN
#undef QN_WORD
    ;
static_assert(kTokenKindCount == 165);
static_assert(static_cast<int>(TokenKind::JSXTagEnd) == 63);
static_assert(static_cast<int>(TokenKind::Identifier) == 75);
static_assert(static_cast<int>(TokenKind::ModuleKw) == 114);
static_assert(static_cast<int>(TokenKind::AbstractKw) == 115);
static_assert(static_cast<int>(TokenKind::TargetKw) == 160);
static_assert(static_cast<int>(TokenKind::NoToken) == 164);

constexpr uint8_t code(TokenKind k) { return static_cast<uint8_t>(k); }

/// Word tokens: Identifier (75), the reserved words (76 to 114), the contextual words (115 to
/// 160). Every name position accepts the whole block.
constexpr bool is_word(TokenKind k) {
  return code(k) >= code(TokenKind::Identifier) && code(k) <= code(TokenKind::TargetKw);
}
/// Reserved words await (76) to module (114).
constexpr bool is_reserved_word_kind(TokenKind k) {
  return code(k) >= code(TokenKind::AwaitKw) && code(k) <= code(TokenKind::ModuleKw);
}
/// Contextual words abstract (115) to target (160).
constexpr bool is_contextual_word_kind(TokenKind k) {
  return code(k) >= code(TokenKind::AbstractKw) && code(k) <= code(TokenKind::TargetKw);
}
/// Compound assignment operators += (31) to ??= (45).
constexpr bool is_compound_assign(TokenKind k) {
  return code(k) >= code(TokenKind::PlusEq) && code(k) <= code(TokenKind::QuestionQuestionEq);
}
/// Template chunks: NoSubstitutionTemplate (69) to TemplateTail (72).
constexpr bool is_template_chunk(TokenKind k) {
  return code(k) >= code(TokenKind::NoSubstitutionTemplate) &&
         code(k) <= code(TokenKind::TemplateTail);
}

/// The name of a kind as written in token_kind.def ("PlusEq").
std::string_view token_kind_name(TokenKind kind);

/// The lexer's output record.
struct Token {
  SourcePos lo = 0;
  SourcePos hi = 0;
  TokenKind kind = TokenKind::NoToken;
  /// A line terminator came between the previous token and this one.
  bool had_line_break = false;

  Span span() const { return {lo, hi}; }
};

/// The data of the current token, kept beside it. The variant matches the kind: Word for
/// Identifier, JSXName and HashBang; Template for the chunks 69 to 72; Str for StrLit and
/// JSXTextRun; Regex for RegexLit; Num for NumLit; BigInt for BigIntLit; Error for LexingError.
/// Trivially copyable: the texts it refers to live as long as the parse.
struct TokenValue {
  enum class Kind : uint8_t { None, Word, Template, Str, Regex, Num, BigInt, Error };

  Kind kind = Kind::None;
  Atom word;             // Word
  Atom raw;              // Template, Str, Num, BigInt: the text as written
  LiteralAtom cooked;    // Template (when cooked_error is null), Str: the value
  Error* cooked_error = nullptr;  // Template: the last invalid escape of the chunk
  Atom regex_exp;        // Regex: the pattern between the slashes
  Atom regex_flags;      // Regex: the flag letters
  double num = 0;        // Num
  BigIntValue bigint;    // BigInt
  Error* error = nullptr;  // Error

  static TokenValue make_word(Atom w) {
    TokenValue v;
    v.kind = Kind::Word;
    v.word = w;
    return v;
  }
  static TokenValue make_str(LiteralAtom value, Atom raw) {
    TokenValue v;
    v.kind = Kind::Str;
    v.cooked = value;
    v.raw = raw;
    return v;
  }
  static TokenValue make_template(Atom raw, LiteralAtom cooked, Error* cooked_error) {
    TokenValue v;
    v.kind = Kind::Template;
    v.raw = raw;
    v.cooked = cooked;
    v.cooked_error = cooked_error;
    return v;
  }
  static TokenValue make_regex(Atom exp, Atom flags) {
    TokenValue v;
    v.kind = Kind::Regex;
    v.regex_exp = exp;
    v.regex_flags = flags;
    return v;
  }
  static TokenValue make_num(double value, Atom raw) {
    TokenValue v;
    v.kind = Kind::Num;
    v.num = value;
    v.raw = raw;
    return v;
  }
  static TokenValue make_bigint(BigIntValue value, Atom raw) {
    TokenValue v;
    v.kind = Kind::BigInt;
    v.bigint = value;
    v.raw = raw;
    return v;
  }
  static TokenValue make_error(Error* e) {
    TokenValue v;
    v.kind = Kind::Error;
    v.error = e;
    return v;
  }
};

/// The text naming a token that was found (the found text of Expected and Unexpected errors).
/// A valued kind needs its matching value; a mismatch is an internal error.
std::string token_to_string(TokenKind kind, const TokenValue* value);

/// The text naming an expected kind in "Expected" errors.
std::string_view token_kind_display_fmt(TokenKind kind);

/// The spelling of a keyword or contextual word (kinds 76 to 160), or empty.
std::string_view keyword_spelling(TokenKind kind);

/// The atom of a keyword or contextual word's spelling (kinds 76 to 160). The atoms of words of
/// more than seven bytes are made once per process and shared by all threads.
Atom keyword_atom(TokenKind kind);

/// The name a word token stands for: the identifier's name, or the keyword's spelling; none for
/// every other kind.
std::optional<Atom> word_token_to_atom(TokenKind kind, const TokenValue* value);

/// The spelling of a contextual word (kinds 115 to 160); none for any other kind.
std::optional<Atom> known_ident_token_to_atom(TokenKind kind);

/// A copy of a value for a checkpoint; an error inside is copied into a cell of its own.
TokenValue clone_token_value(Arena& arena, const TokenValue& value);

/// Appends the structural debug rendering of a value ("Word(\"a\")", "Num { value: 1.0, raw:
/// \"1\" }").
void token_value_debug_fmt(const TokenValue& value, std::string& out);
/// "None", or "Some(" the value ")".
void optional_token_value_debug_fmt(const TokenValue* value, std::string& out);

}  // namespace quern
