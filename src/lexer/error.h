#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/atom.h"
#include "common/result.h"
#include "common/span.h"

namespace quern {

class Arena;

/// The syntax-error kinds, in declaration order.
enum class SyntaxErrorKind : uint8_t {
#define QN_SYNTAX_ERROR(name, data) name,
#include "lexer/syntax_error.def"
#undef QN_SYNTAX_ERROR
};

inline constexpr size_t kSyntaxErrorKindCount = 0
#define QN_SYNTAX_ERROR(name, data) +1
#include "lexer/syntax_error.def"
#undef QN_SYNTAX_ERROR
    ;
static_assert(kSyntaxErrorKindCount == 188);
static_assert(static_cast<int>(SyntaxErrorKind::TS1093) == 156);
static_assert(static_cast<int>(SyntaxErrorKind::EmptyTypeArgumentList) == 187);

/// The name of a kind ("ExpectedDigit").
std::string_view syntax_error_name(SyntaxErrorKind kind);

/// What went wrong: a kind and the data it carries. The data fields are shared by all kinds;
/// which of them a kind uses is fixed by its row in syntax_error.def. Texts are either fixed
/// (static storage) or owned by the parse's arena; nothing here needs destruction.
struct SyntaxError {
  SyntaxErrorKind kind = SyntaxErrorKind::Eof;
  uint8_t radix = 0;
  uint32_t ch = 0;
  Atom atom1;
  Atom atom2;
  std::string_view text1;
  std::string_view text2;
  Span span;
  std::span<const std::string_view> list;
  struct Error* inner = nullptr;

  SyntaxError() = default;
  explicit SyntaxError(SyntaxErrorKind k) : kind(k) {}

  /// Builders of the kinds with data. Strings passed to them must outlive the parse (fixed texts,
  /// or texts copied into the arena).
  static SyntaxError expected_digit(uint8_t radix);
  static SyntaxError with_atom(SyntaxErrorKind k, Atom a);
  static SyntaxError with_atoms(SyntaxErrorKind k, Atom a, Atom b);
  static SyntaxError with_char(SyntaxErrorKind k, uint32_t c);
  static SyntaxError bad_character_escape(std::string_view expected);
  static SyntaxError unary_in_exp(std::string_view left, Span left_span);
  static SyntaxError unexpected(std::string_view got, std::string_view expected);
  static SyntaxError with_suggestions(std::span<const std::string_view> candidates);
  static SyntaxError expected(std::string_view expected, std::string_view found);
  static SyntaxError with_span(SyntaxErrorKind k, Span s);
  static SyntaxError with_label(struct Error* inner, Span span, std::string_view note);
};

/// A problem found in the source: where and what. Allocated in the parse's arena; moved, never
/// shared.
struct Error {
  Span span;
  SyntaxError error;
};

/// Makes an error cell over (lo, hi) exactly as given.
Error* new_error(Arena& arena, SourcePos lo, SourcePos hi, SyntaxError kind);
inline Error* new_error(Arena& arena, Span span, SyntaxError kind) {
  return new_error(arena, span.lo, span.hi, kind);
}

/// A deep copy of an error (its nested error too).
Error* clone_error_box(Arena& arena, const Error& error);

/// Appends the structural debug rendering: Error { error: (lo..hi, Kind) }. With `pretty`, the
/// multi-line form with four-space indentation.
void error_debug_fmt(const Error& error, std::string& out, bool pretty = false);
/// Appends the rendering of a kind with its data.
void syntax_error_debug_fmt(const SyntaxError& error, std::string& out, bool pretty = false,
                            int indent = 0);
std::string render_error(const Error& error, bool pretty = false);

/// The two error lists of a parse: recoverable errors, and errors that count only if the source
/// turns out to be a module.
struct ErrorLists {
  std::vector<Error*> errors;
  std::vector<Error*> module_only_errors;

  /// Appends to `errors`, unconditionally.
  void push_error(Error* e) { errors.push_back(e); }
  /// Appends to `errors` when the source is known to be a module, else holds it back.
  void push_module_mode_error(Error* e, bool in_module) {
    (in_module ? errors : module_only_errors).push_back(e);
  }
  /// Moves every held-back error, in order, after the recorded ones.
  void move_module_only_errors();
};

}  // namespace quern
