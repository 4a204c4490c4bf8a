#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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
static_assert(sizeof(TokenKind) == 1, "token kinds are one byte on every target");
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

/// Whether tokens of this kind carry a value: literals, template chunks, names, the "#!" line and
/// lexing errors.
constexpr bool token_kind_carries_value(TokenKind k) {
  switch (k) {
    case TokenKind::StrLit:
    case TokenKind::NumLit:
    case TokenKind::BigIntLit:
    case TokenKind::RegexLit:
    case TokenKind::JSXName:
    case TokenKind::JSXTextRun:
    case TokenKind::Identifier:
    case TokenKind::HashBang:
    case TokenKind::LexingError:
      return true;
    default:
      return is_template_chunk(k);
  }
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

/// A text of a token value, kept as a slice until the parser takes it: a slice of the source, or
/// of the parse's arena for a text that had to be decoded (escapes, line-terminator
/// normalisation, character references). Both live as long as the parse. `thread_store` says
/// which store its atom belongs to: the per-thread store (decimal number texts, the values of JSX
/// text) or the call's table (everything else).
struct TokenText {
  const char* data = nullptr;
  uint32_t size = 0;
  bool thread_store = false;
  // Explicit, so that the record is 16 bytes without padding and is copied as two words.
  uint8_t unused_[3] = {};

  /// A text over `text`, which must outlive the parse.
  static TokenText of(std::string_view text, bool thread_store = false) {
    TokenText t;
    t.data = text.data();
    t.size = static_cast<uint32_t>(text.size());
    t.thread_store = thread_store;
    return t;
  }
  /// Points the text at `text` in place (no temporary record on the lexer's hot path).
  void assign(std::string_view text, bool in_thread_store = false) {
    data = text.data();
    size = static_cast<uint32_t>(text.size());
    thread_store = in_thread_store;
  }
  std::string_view view() const { return {data, size}; }
  /// The text's atom, interned in the store it belongs to.
  Atom atom(AtomTable& atoms) const {
    // A text of up to seven bytes is an inline atom in either store.
    if (size <= Atom::kInlineMax) return short_atom();
    return thread_store ? intern_thread(view(), atoms) : atoms.intern(view());
  }
  LiteralAtom literal(AtomTable& atoms) const { return {atom(atoms)}; }

 private:
  /// The inline atom of a text of up to seven bytes, built from loads within the text (two that
  /// overlap from four bytes on): a copy of variable length would be a library call, and its byte
  /// stores would stall the word load that reads them back.
  Atom short_atom() const {
    uint64_t bits = 0;
    auto byte = [this](size_t i) { return uint64_t(static_cast<uint8_t>(data[i])); };
    if (size >= 4) {
      uint32_t head, tail;
      std::memcpy(&head, data, 4);
      std::memcpy(&tail, data + size - 4, 4);
      bits = head | uint64_t(tail) << (8 * (size - 4));
    } else if (size > 0) {
      bits = byte(0) | byte(size / 2) << (8 * (size / 2)) | byte(size - 1) << (8 * (size - 1));
    }
    return Atom::inline_bytes(size, bits);
  }
};
static_assert(sizeof(TokenText) == 8 + 8 || sizeof(void*) == 4);

/// The data of the current token, kept beside it. The variant matches the kind: Word for
/// Identifier, JSXName and HashBang; Template for the chunks 69 to 72; Str for StrLit and
/// JSXTextRun; Regex for RegexLit; Num for NumLit; BigInt for BigIntLit; Error for LexingError.
/// Trivially copyable (a checkpoint copies it in one go): its texts are slices that live as long
/// as the parse and become atoms only when the parser takes them.
struct TokenValue {
  enum class Kind : uint8_t { None, Word, Template, Str, Regex, Num, BigInt, Error };

  Kind kind = Kind::None;
  /// Word: the name. Str: the value, with escapes applied (WTF-8). Template: the cooked text
  /// (unused when `error` is set). Regex: the pattern between the slashes.
  TokenText text;
  /// Template, Str, Num, BigInt: the text as written. Regex: the flag letters.
  TokenText raw;
  double num = 0;      // Num
  BigIntValue bigint;  // BigInt
  /// Error: the lexing error. Template: the last invalid escape of the chunk, or null.
  Error* error = nullptr;

  static TokenValue make_word(TokenText w) {
    TokenValue v;
    v.kind = Kind::Word;
    v.text = w;
    return v;
  }
  static TokenValue make_str(TokenText value, TokenText raw) {
    TokenValue v;
    v.kind = Kind::Str;
    v.text = value;
    v.raw = raw;
    return v;
  }
  static TokenValue make_template(TokenText raw, TokenText cooked, Error* cooked_error) {
    TokenValue v;
    v.kind = Kind::Template;
    v.raw = raw;
    v.text = cooked;
    v.error = cooked_error;
    return v;
  }
  static TokenValue make_regex(TokenText exp, TokenText flags) {
    TokenValue v;
    v.kind = Kind::Regex;
    v.text = exp;
    v.raw = flags;
    return v;
  }
  static TokenValue make_num(double value, TokenText raw) {
    TokenValue v;
    v.kind = Kind::Num;
    v.num = value;
    v.raw = raw;
    return v;
  }
  static TokenValue make_bigint(BigIntValue value, TokenText raw) {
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

  // In-place setters for the lexer's hot path: they write only the fields of the variant (and
  // clear `error`), so no whole value is built and copied per token. The other fields keep
  // whatever they held and mean nothing.
  /// Makes the value a Word.
  void set_word(TokenText w) {
    kind = Kind::Word;
    text = w;
    error = nullptr;
  }
  /// Makes the value a Word over a slice of the call's texts.
  void set_word(std::string_view w) {
    kind = Kind::Word;
    text.assign(w);
    error = nullptr;
  }
  /// Makes the value a Str.
  void set_str(TokenText value, TokenText raw_text) {
    kind = Kind::Str;
    text = value;
    raw = raw_text;
    error = nullptr;
  }
  /// Makes the value a Str over slices of the call's texts.
  void set_str(std::string_view value, std::string_view raw_text) {
    kind = Kind::Str;
    text.assign(value);
    raw.assign(raw_text);
    error = nullptr;
  }
  /// Makes the value a Template.
  void set_template(TokenText raw_text, TokenText cooked, Error* cooked_error) {
    kind = Kind::Template;
    raw = raw_text;
    text = cooked;
    error = cooked_error;
  }
  /// Makes the value a Num; `thread_store` tells where its raw text's atom belongs.
  void set_num(double value, std::string_view raw_text, bool thread_store) {
    kind = Kind::Num;
    num = value;
    raw.assign(raw_text, thread_store);
    error = nullptr;
  }
  /// Makes the value a BigInt.
  void set_bigint(BigIntValue value, TokenText raw_text) {
    kind = Kind::BigInt;
    bigint = value;
    raw = raw_text;
    error = nullptr;
  }

  /// Template: the error of the chunk's last invalid escape; null when its cooked text is valid.
  Error* cooked_error() const { return kind == Kind::Template ? error : nullptr; }
  /// Regex: the flag letters.
  TokenText regex_flags() const { return raw; }
};
static_assert(std::is_trivially_copyable_v<TokenValue>);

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

/// The name a word token stands for: the identifier's name (interned in `atoms`), or the keyword's
/// spelling; none for every other kind.
std::optional<Atom> word_token_to_atom(TokenKind kind, const TokenValue* value, AtomTable& atoms);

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
