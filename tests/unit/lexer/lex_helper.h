#pragma once

// A lexer over a text for tests: builds the source map, the file and the lexer, and renders
// tokens and errors with positions relative to the start of the text, so that tables of cases
// stay readable.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/arena.h"
#include "common/debug_fmt.h"
#include "common/source_map.h"
#include "lexer/lexer.h"

namespace quern::testing {

class Lex {
 public:
  explicit Lex(std::string_view text, SyntaxOptions options = syntax::kCheckOptions,
               ContextFlags context = ctx::TopLevel)
      : map_(std::make_shared<SourceMap>()),
        file_(map_->new_source_file(FileName::anonymous(), text)),
        lexer_(std::make_unique<Lexer>(arena_, *file_, options)) {
    lexer_->ctx = context;
  }

  Lexer& lexer() { return *lexer_; }
  Lexer* operator->() { return lexer_.get(); }
  /// The absolute position of an offset into the text.
  SourcePos at(uint32_t offset) const { return file_->start_pos + offset; }
  /// The offset into the text of an absolute position.
  uint32_t off(SourcePos p) const { return p - file_->start_pos; }

  std::optional<Token> next() { return lexer_->next_token(); }

  /// Every token up to the end of input (at most 10000).
  std::vector<Token> all() {
    std::vector<Token> out;
    while (out.size() < 10000) {
      std::optional<Token> t = next();
      if (!t) break;
      out.push_back(*t);
    }
    return out;
  }

  /// The kind names of every token up to the end, separated by spaces.
  std::string kinds() {
    std::string out;
    for (const Token& t : all()) {
      if (!out.empty()) out += ' ';
      out += token_kind_name(t.kind);
    }
    return out;
  }

  /// "Kind lo..hi", " nl" after a line break, then the current value's rendering when the kind
  /// carries one; a lexing error renders as its error (see `error`).
  std::string describe(const Token& t) {
    std::string out(token_kind_name(t.kind));
    out += ' ';
    span(Span{t.lo, t.hi}, out);
    if (t.had_line_break) out += " nl";
    const TokenValue& v = lexer_->state.token_value;
    if (t.kind == TokenKind::LexingError) {
      out += ' ';
      out += error(*v.error);
    } else if (v.kind != TokenValue::Kind::None && token_kind_carries_value(t.kind)) {
      out += ' ';
      if (v.kind == TokenValue::Kind::Template && v.error != nullptr) {
        out += "Template { raw: ";
        debug_str(v.raw.view(), out);
        out += ", cooked: Err(" + error(*v.error) + ") }";
      } else {
        token_value_debug_fmt(v, out);
      }
    }
    return out;
  }

  /// `describe` of the next token, or "none" at the end.
  std::string next_described() {
    std::optional<Token> t = next();
    return t ? describe(*t) : "none";
  }

  /// Every token described, one after another, separated by " | ".
  std::string described() {
    std::string out;
    while (std::optional<Token> t = next()) {
      if (!out.empty()) out += " | ";
      out += describe(*t);
    }
    return out;
  }

  /// "Kind rendering lo..hi" with relative positions.
  std::string error(const Error& e) {
    std::string out;
    syntax_error_debug_fmt(e.error, out);
    out += ' ';
    span(e.span, out);
    return out;
  }
  std::vector<std::string> errors() { return render(lexer_->errors.errors); }
  std::vector<std::string> module_errors() { return render(lexer_->errors.module_only_errors); }

  /// The current value's text, raw text and number, for value checks.
  std::string text() const { return std::string(lexer_->state.token_value.text.view()); }
  std::string raw() const { return std::string(lexer_->state.token_value.raw.view()); }
  double num() const { return lexer_->state.token_value.num; }

 private:
  void span(Span s, std::string& out) const {
    out += std::to_string(off(s.lo));
    out += "..";
    out += std::to_string(off(s.hi));
  }
  std::vector<std::string> render(const std::vector<Error*>& list) {
    std::vector<std::string> out;
    for (const Error* e : list) out.push_back(error(*e));
    return out;
  }

  Arena arena_;
  std::shared_ptr<SourceMap> map_;
  std::shared_ptr<SourceFile> file_;
  std::unique_ptr<Lexer> lexer_;
};

using Strings = std::vector<std::string>;

}  // namespace quern::testing
