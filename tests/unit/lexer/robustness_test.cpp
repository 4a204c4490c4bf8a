// Arbitrary input through every reader, in an arbitrary order of modes: the lexer must end each
// run, consume the whole text and never read outside it (the sanitizer build checks the last).

#include <gtest/gtest.h>

#include <random>

#include "common/utf8.h"
#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;

// Fragments that reach the interesting corners of the readers.
constexpr std::string_view kFragments[] = {
    "a",          "if",
    "instanceof", "\\u0061",
    "\\u{",       "\\uD800",
    "\\",         "1",
    "0x",         "0b1n",
    "1e",         "1_",
    ".",          "..",
    "...",        "'",
    "\"",         "`",
    "${",         "}",
    "{",          "/",
    "/*",         "*/",
    "//",         "\n",
    "\r",         " ",
    "<",          "<!--",
    "-->",        "<<<<<<< ",
    "=======",    "||||||| ",
    ">>>>>>> ",   "&",
    "&amp;",      "&#x",
    ";",          "[",
    "]",          "(",
    ")",          "\xE2\x80\xA8",
    "\xC3\xA9",   "\xF0\x9F\x98\x80",
    "\xCC\x81",   std::string_view("\0", 1),
    "#!",         "-",
    "=",          ">",
    "?",          "x-",
    "_",          "$",
};

std::string random_text(std::mt19937& rng, size_t pieces) {
  std::string raw;
  std::uniform_int_distribution<size_t> pick(0, std::size(kFragments) + 8);
  for (size_t i = 0; i < pieces; i++) {
    size_t k = pick(rng);
    if (k < std::size(kFragments)) {
      raw += kFragments[k];
    } else {
      raw += static_cast<char>(rng() & 0xFF);  // any byte; decoded lossily below
    }
  }
  PaddedText text;
  EXPECT_TRUE(
      decode_utf8_lossy(reinterpret_cast<const uint8_t*>(raw.data()), raw.size(), text, 1 << 20));
  return std::string(text.view());
}

TEST(Robustness, ArbitraryInputInEveryMode) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 3000; round++) {
    std::string text = random_text(rng, 1 + rng() % 40);
    ContextFlags flags = (rng() % 2 ? ctx::InTypeContext : 0) | (rng() % 2 ? ctx::Strict : 0) |
                         (rng() % 3 == 0 ? ctx::MuteErrors : 0);
    Lex lex(text, syntax::kCheckOptions, flags);
    Lexer& lx = lex.lexer();
    size_t steps = 0;
    std::optional<Token> last;
    while (!lx.input.at_end()) {
      ASSERT_LT(++steps, 4 * text.size() + 16) << "no progress on: " << text;
      SourcePos before = lx.input.pos();
      switch (rng() % 8) {
        case 0:
          lx.next_jsx_content_token();
          last.reset();
          break;
        case 1:
          lx.next_jsx_tag_token();
          last.reset();
          break;
        case 2:
          if (last && is_word(last->kind)) lx.extend_jsx_name(last->lo);
          last.reset();
          break;
        case 3:
          if (last && (last->kind == TokenKind::Slash || last->kind == TokenKind::SlashEq)) {
            lx.request_regex_rescan(last->lo);
            last = lx.next_token();
            lx.clear_regex_rescan();
          }
          break;
        case 4:
          if (last && last->kind == TokenKind::RBrace) {
            lx.rescan_template_continuation(last->lo, false);
          }
          last.reset();  // an older token would move the input back
          break;
        default:
          last = lx.next_token();
          if (!last) break;
          // every value is a readable text of the parse
          for (TokenText t : {lx.state.token_value.text, lx.state.token_value.raw}) {
            if (t.size) {
              ASSERT_NE(t.data, nullptr);
            }
          }
          break;
      }
      if (lx.input.pos() == before && !lx.input.at_end()) {
        // a word extension with an empty suffix consumes nothing; go on with an ordinary token
        last = lx.next_token();
      }
    }
    EXPECT_EQ(lx.next_token(), std::nullopt);
    EXPECT_LE(lx.input.cur, lx.input.end);
  }
}

TEST(Robustness, DeepAndLongInputsEnd) {
  struct Case {
    std::string text;
  };
  const Case cases[] = {
      {std::string(1 << 20, '(')},        {std::string(1 << 20, '`')},
      {"/*" + std::string(1 << 20, '*')}, {"'" + std::string(1 << 20, '\\')},
      {std::string(1 << 20, '\\')},       {"a" + std::string(1 << 20, '\xCC')},
  };
  for (const Case& c : cases) {
    PaddedText text;
    ASSERT_TRUE(decode_utf8_lossy(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size(),
                                  text, 1 << 24));
    Lex lex(text.view());
    size_t n = 0;
    while (lex.next()) n++;
    EXPECT_LE(n, text.size());
  }
}

}  // namespace
}  // namespace quern
