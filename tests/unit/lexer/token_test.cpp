/*
 * Checks the token kinds and the values tokens carry: names, fixed texts, display forms, debug
 * output, and how texts become atoms. The kinds are compared with the table that defines them by
 * including it again as rows, and a second test pins some results as literals. Further tests build
 * values by hand, without running the lexer, and pass them to the formatting functions. The last
 * ones cover where atoms are stored and whether keyword atoms can be used from several threads.
 */
#include "lexer/token.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "common/arena.h"
#include "lexer/error.h"

namespace quern {
namespace {

// One table entry. A null text means the kind has no fixed spelling, and a null display means the
// text is shown instead. The word flag records which macro made the row, so Identifier has it
// false although is_word accepts that kind.
struct KindRow {
  TokenKind kind;
  const char* name;
  const char* text;
  const char* display;
  bool word;
};

// The same table that defines the kinds, read a second time.
constexpr KindRow kRows[] = {
#define QN_TOKEN(name, text, display) {TokenKind::name, #name, text, display, false},
#define QN_WORD(name, spelling) {TokenKind::name, #name, spelling, nullptr, true},
#include "lexer/token_kind.def"
#undef QN_TOKEN
#undef QN_WORD
};

TEST(TokenKind, CodesNamesAndTextsFollowTheTable) {
  Arena arena;
  AtomTable atoms(arena);
  std::set<std::string> texts;
  for (size_t i = 0; i < std::size(kRows); i++) {
    const KindRow& r = kRows[i];
    // The code of a kind is its index in the table, so inserting or moving an entry changes the
    // codes of those after it.
    EXPECT_EQ(code(r.kind), i);
    EXPECT_EQ(token_kind_name(r.kind), r.name);
    if (r.kind == TokenKind::NoToken) continue;
    if (r.text != nullptr) {
      // No value is needed for a kind with a fixed text, hence the null pointer.
      EXPECT_EQ(token_to_string(r.kind, nullptr), r.text) << r.name;
      EXPECT_TRUE(texts.insert(r.text).second) << "texts are distinct: " << r.text;
    }
    std::string_view display = token_kind_display_fmt(r.kind);
    EXPECT_EQ(display, r.display ? r.display : r.text) << r.name;
    if (r.word) {
      EXPECT_EQ(keyword_spelling(r.kind), r.text);
      EXPECT_EQ(keyword_atom(r.kind).view(), r.text);
      EXPECT_EQ(word_token_to_atom(r.kind, nullptr, atoms)->view(), r.text);
      // Reserved words give no atom here; contextual words do, since they may also serve as
      // identifiers.
      EXPECT_EQ(known_ident_token_to_atom(r.kind).has_value(), is_contextual_word_kind(r.kind));
      EXPECT_TRUE(is_word(r.kind));
    } else if (r.kind != TokenKind::Identifier) {
      EXPECT_EQ(word_token_to_atom(r.kind, nullptr, atoms), std::nullopt) << r.name;
      EXPECT_FALSE(known_ident_token_to_atom(r.kind).has_value());
    }
  }
}

TEST(TokenKind, BlocksAndSelectedTexts) {
  Arena arena;
  AtomTable atoms(arena);
  // These expectations are written out, since the test above takes its own from the table and
  // would accept a misspelt entry.
  EXPECT_EQ(token_to_string(TokenKind::PlusEq, nullptr), "+=");
  EXPECT_EQ(token_to_string(TokenKind::StarEq, nullptr), "*=");
  EXPECT_EQ(token_to_string(TokenKind::URShiftEq, nullptr), ">>>=");
  EXPECT_EQ(token_to_string(TokenKind::InstanceofKw, nullptr), "instanceof");
  EXPECT_EQ(token_to_string(TokenKind::TypeofKw, nullptr), "typeof");
  EXPECT_EQ(token_kind_display_fmt(TokenKind::StrLit), "<string literal>");
  EXPECT_EQ(token_kind_display_fmt(TokenKind::Identifier), "<identifier>");
  EXPECT_EQ(token_kind_display_fmt(TokenKind::TemplateHead), "<template head `...${ >");
  EXPECT_EQ(token_kind_display_fmt(TokenKind::TemplateTail), "<template tail ` >");
  EXPECT_EQ(token_kind_display_fmt(TokenKind::LexingError), "<error>");
  EXPECT_EQ(word_token_to_atom(TokenKind::ModuleKw, nullptr, atoms)->view(), "module");
  // The two words must stay neighbours in the table, in this order.
  EXPECT_EQ(code(TokenKind::AssertsKw) + 1, code(TokenKind::AssertKw));
  EXPECT_TRUE(is_word(TokenKind::Identifier));
  EXPECT_FALSE(is_word(TokenKind::HashBang));
  EXPECT_FALSE(is_word(TokenKind::JSXTextRun));
  EXPECT_TRUE(is_compound_assign(TokenKind::QuestionQuestionEq));
  EXPECT_FALSE(is_compound_assign(TokenKind::QuestionDot));
}

TEST(TokenValue, FoundTextsOfValuedKinds) {
  Arena arena;
  AtomTable atoms(arena);
  struct Case {
    TokenKind kind;
    TokenValue value;
    std::string_view text;
  };
  // The digits are text in the given radix: "ff" in base 16 is 15 * 16 + 15 = 255, which is what
  // gets printed.
  BigIntValue big{"ff", 2, 16, false};
  Error* err = new_error(arena, 5, 7, SyntaxError::expected_digit(16));
  // A string shows its cooked value quoted and escaped, then its raw text unchanged. Numbers are
  // printed without an exponent, so 1e21 becomes a 1 with 21 zeros, and whole ones without a
  // fraction, unlike the debug form, which prints 1.0. A template head shows just its raw text.
  const Case cases[] = {
      {TokenKind::StrLit, TokenValue::make_str(TokenText::of("a"), TokenText::of("'a'")),
       "string literal (\"a\", 'a')"},
      {TokenKind::StrLit, TokenValue::make_str(TokenText::of("q\"\n"), TokenText::of("'q\"\\n'")),
       "string literal (\"q\\\"\\n\", 'q\"\\n')"},
      {TokenKind::NumLit, TokenValue::make_num(1.5, TokenText::of("1.50")),
       "numeric literal (1.5, 1.50)"},
      {TokenKind::NumLit, TokenValue::make_num(16, TokenText::of("0x10")),
       "numeric literal (16, 0x10)"},
      {TokenKind::NumLit, TokenValue::make_num(1e21, TokenText::of("1e21")),
       "numeric literal (1000000000000000000000, 1e21)"},
      {TokenKind::BigIntLit, TokenValue::make_bigint(big, TokenText::of("0xffn")),
       "bigint literal (255, 0xffn)"},
      {TokenKind::RegexLit, TokenValue::make_regex(TokenText::of("a+"), TokenText::of("gi")),
       "regexp literal (a+, gi)"},
      {TokenKind::TemplateHead, TokenValue::make_template(TokenText::of("a\\n"), {}, nullptr),
       "a\\n"},
      {TokenKind::TemplateToken, TokenValue::make_template(TokenText::of("x"), {}, nullptr),
       "template token (x)"},
      {TokenKind::JSXName, TokenValue::make_word(TokenText::of("div")), "jsx name (div)"},
      {TokenKind::JSXTextRun, TokenValue::make_str(TokenText::of(" a "), TokenText::of(" a ")),
       "jsx text ( a )"},
      {TokenKind::Identifier, TokenValue::make_word(TokenText::of("value")), "value"},
      {TokenKind::LexingError, TokenValue::make_error(err),
       "<lexing error: Error { error: (5..7, ExpectedDigit { radix: 16 }) }>"},
  };
  for (const Case& c : cases) EXPECT_EQ(token_to_string(c.kind, &c.value), c.text);
  TokenValue id = TokenValue::make_word(TokenText::of("someName"));
  EXPECT_EQ(word_token_to_atom(TokenKind::Identifier, &id, atoms)->view(), "someName");
}

TEST(TokenValue, DebugRenderingAndCloning) {
  Arena arena;
  AtomTable atoms(arena);
  Error* err = new_error(arena, 1, 2, SyntaxError(SyntaxErrorKind::InvalidStrEscape));
  struct Case {
    TokenValue value;
    std::string_view text;
  };
  BigIntValue big{"10", 2, 10, false};
  // The last argument of make_template decides the cooked part: null gives Ok with the cooked
  // text, an error gives Err, and the cooked text is left empty.
  const Case cases[] = {
      {TokenValue::make_word(TokenText::of("a")), R"~(Word("a"))~"},
      {TokenValue::make_num(1, TokenText::of("1")), R"~(Num { value: 1.0, raw: "1" })~"},
      {TokenValue::make_bigint(big, TokenText::of("10n")), R"~(BigInt { value: 10, raw: "10n" })~"},
      {TokenValue::make_str(TokenText::of("a"), TokenText::of("\"a\"")),
       R"~(Str { value: "a", raw: "\"a\"" })~"},
      {TokenValue::make_regex(TokenText::of("x"), TokenText::of("")),
       R"~(Regex { value: "x", flags: "" })~"},
      {TokenValue::make_template(TokenText::of("t"), TokenText::of("t"), nullptr),
       R"~(Template { raw: "t", cooked: Ok("t") })~"},
      {TokenValue::make_template(TokenText::of("\\u"), {}, err),
       R"~(Template { raw: "\\u", cooked: Err(Error { error: (1..2, InvalidStrEscape) }) })~"},
      {TokenValue::make_error(err), R"~(Error(Error { error: (1..2, InvalidStrEscape) }))~"},
  };
  for (const Case& c : cases) {
    std::string out;
    token_value_debug_fmt(c.value, out);
    EXPECT_EQ(out, c.text);
    std::string opt;
    optional_token_value_debug_fmt(&c.value, opt);
    EXPECT_EQ(opt, "Some(" + std::string(c.text) + ")");
  }
  std::string none;
  // A null pointer stands for a missing value and prints as None; a present one is wrapped in
  // Some.
  optional_token_value_debug_fmt(nullptr, none);
  EXPECT_EQ(none, "None");

  TokenValue original = TokenValue::make_error(err);
  TokenValue copy = clone_token_value(arena, original);
  EXPECT_NE(copy.error, original.error) << "the error gets a cell of its own";
  EXPECT_EQ(render_error(*copy.error), render_error(*original.error));
}

// A kind that needs a value aborts when the value is missing or of another type, and the message
// includes the value's debug form. GoogleTest runs suites whose names end in DeathTest first,
// which matters here because a later test starts threads, and forking a process with running
// threads is fragile. The backslashes escape parentheses, as the expected message is a regular
// expression.
TEST(TokenValueDeathTest, MismatchedValueIsAnInternalError) {
  Arena arena;
  AtomTable atoms(arena);
  TokenValue word = TokenValue::make_word(TokenText::of("a"));
  EXPECT_DEATH(token_to_string(TokenKind::StrLit, &word),
               "internal error: entered unreachable code: Some\\(Word\\(\"a\"\\)\\)");
  EXPECT_DEATH(token_to_string(TokenKind::Identifier, nullptr),
               "internal error: entered unreachable code: None");
}

TEST(TokenText, InternsIntoTheStoreItBelongsTo) {
  Arena arena;
  AtomTable atoms(arena);
  std::string_view text = "a text longer than seven bytes";
  // The text is too long to fit inside an atom, so it takes an entry in the call's table. With the
  // thread flag set, the same kind of text leaves that count at 1.
  Atom call = TokenText::of(text).atom(atoms);
  EXPECT_EQ(call.view(), text);
  EXPECT_EQ(atoms.entry_count(), 1u);
  Atom thread = TokenText::of("another long text, per thread", true).atom(atoms);
  EXPECT_EQ(thread.view(), "another long text, per thread");
  EXPECT_EQ(atoms.entry_count(), 1u) << "the per-thread store holds it, not the call's table";
  EXPECT_EQ(TokenText().atom(atoms), Atom());
}

TEST(TokenText, ShortTextsAreTheInlineAtomsOfTheirBytes) {
  Arena arena;
  AtomTable atoms(arena);
  const char bytes[] = "q\0\xC3\xA9zy\x7Fw";  // NUL and non-ASCII bytes too
  // Starting at 0 and at 1 puts the NUL second and then first, so a length taken from a terminator
  // would show. The longest view ends at byte 1 + kInlineMax, so the array must be at least that
  // long; raising the limit means adding bytes.
  for (size_t from = 0; from < 2; from++) {
    for (size_t n = 0; n <= Atom::kInlineMax; n++) {
      std::string_view text(bytes + from, n);
      for (bool thread_store : {false, true}) {
        Atom a = TokenText::of(text, thread_store).atom(atoms);
        // A short text lives in the atom's own bits, so the choice of store must make no
        // difference.
        EXPECT_EQ(a.bits(), Atom::inline_text(text).bits()) << n << " from " << from;
        EXPECT_EQ(a.view(), text);
      }
    }
  }
}

TEST(KeywordAtoms, SharedSafelyByConcurrentThreads) {
  // The first use races on purpose: the table is built once, under a guard, for all threads.
  std::vector<std::thread> threads;
  std::atomic<int> ok{0};
  for (int t = 0; t < 8; t++) {
    threads.emplace_back([&] {
      // Arena and table belong to one thread, so just the keyword table is shared. The comparison
      // below then also shows that a keyword atom equals one interned in a separate table.
      Arena arena;
      AtomTable table(arena);
      for (int i = 0; i < 200; i++) {
        for (TokenKind k : {TokenKind::InstanceofKw, TokenKind::ConstructorKw,
                            TokenKind::SatisfiesKw, TokenKind::AbstractKw}) {
          // Matches are counted rather than asserted in the threads, giving 8 * 200 * 4 = 6400
          // when all agree. The joins come before the count is read.
          if (keyword_atom(k) == table.intern(keyword_spelling(k))) ok++;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok.load(), 8 * 200 * 4);
  EXPECT_EQ(keyword_atom(TokenKind::SatisfiesKw).bits(),
            keyword_atom(TokenKind::SatisfiesKw).bits());
}

}  // namespace
}  // namespace quern
