/*
 * Feeds short source texts to the lexer and checks how words come out: as keywords, identifiers or
 * lexing errors. Most tests walk a table, make a fresh Lex for each row and compare a textual
 * description of the tokens, and often the list of reported errors. In a description the range
 * counts bytes from the start of the text, and "nl" means the line-break flag was set, which holds
 * for the first token of a text as well. The context flags given to Lex matter because some words
 * are reserved only in certain contexts.
 */
#include <gtest/gtest.h>

#include "common/unicode.h"
#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;
using testing::Strings;

// Each word is checked twice, through the lexer and through match_keyword directly. The near
// misses differ from a keyword by case, by one letter or by length, so matching on a prefix or on
// length alone would fail.
TEST(Keywords, MatchExactlyAndCaseSensitively) {
  struct Case {
    const char* word;
    TokenKind kind;
  };
  const Case cases[] = {
      {"if", TokenKind::IfKw},
      {"in", TokenKind::InKw},
      {"is", TokenKind::IsKw},
      {"as", TokenKind::AsKw},
      {"do", TokenKind::DoKw},
      {"of", TokenKind::OfKw},
      {"await", TokenKind::AwaitKw},
      {"async", TokenKind::AsyncKw},
      {"assert", TokenKind::AssertKw},
      {"asserts", TokenKind::AssertsKw},
      {"abstract", TokenKind::AbstractKw},
      {"accessor", TokenKind::AccessorKw},
      {"continue", TokenKind::ContinueKw},
      {"debugger", TokenKind::DebuggerKw},
      {"function", TokenKind::FunctionKw},
      {"readonly", TokenKind::ReadonlyKw},
      {"override", TokenKind::OverrideKw},
      {"interface", TokenKind::InterfaceKw},
      {"intrinsic", TokenKind::IntrinsicKw},
      {"namespace", TokenKind::NamespaceKw},
      {"protected", TokenKind::ProtectedKw},
      {"satisfies", TokenKind::SatisfiesKw},
      {"undefined", TokenKind::UndefinedKw},
      {"instanceof", TokenKind::InstanceofKw},
      {"implements", TokenKind::ImplementsKw},
      {"yield", TokenKind::YieldKw},
      {"keyof", TokenKind::KeyofKw},
      {"meta", TokenKind::MetaKw},
      {"target", TokenKind::TargetKw},
      {"let", TokenKind::LetKw},
      {"using", TokenKind::UsingKw},
      // near misses and words that are never keywords
      {"If", TokenKind::Identifier},
      {"iF", TokenKind::Identifier},
      {"i", TokenKind::Identifier},
      {"iff", TokenKind::Identifier},
      {"awaits", TokenKind::Identifier},
      {"instanceofx", TokenKind::Identifier},
      {"instanceoF", TokenKind::Identifier},
      {"implement", TokenKind::Identifier},
      {"interfaces", TokenKind::Identifier},
      {"undefine", TokenKind::Identifier},
      {"satisfiez", TokenKind::Identifier},
      {"module", TokenKind::Identifier},
      {"constructor", TokenKind::Identifier},
      {"h", TokenKind::Identifier},
      {"jobs", TokenKind::Identifier},
      {"q", TokenKind::Identifier},
      {"xyz", TokenKind::Identifier},
      {"zoo", TokenKind::Identifier},
      {"$", TokenKind::Identifier},
      {"_x", TokenKind::Identifier},
      {"Foo", TokenKind::Identifier},
      {"if1", TokenKind::Identifier},
      {"if$", TokenKind::Identifier},
  };
  for (const Case& c : cases) {
    Lex lex(c.word);
    std::optional<Token> t = lex.next();
    ASSERT_TRUE(t) << c.word;
    EXPECT_EQ(t->kind, c.kind) << c.word;
    // The token must cover the whole word: "if1" has to end at 3 and not at 2 with a keyword in
    // front.
    EXPECT_EQ(lex.off(t->hi), strlen(c.word));
    if (c.kind == TokenKind::Identifier) {
      EXPECT_EQ(lex.text(), c.word);
    }
    EXPECT_EQ(lex.next(), std::nullopt) << c.word;
    // match_keyword answers NoToken where the lexer falls back to Identifier, so the expected kind
    // is translated for those rows.
    EXPECT_EQ(match_keyword(c.word), c.kind == TokenKind::Identifier ? TokenKind::NoToken : c.kind);
  }
}

// A keyword does not write token_value, so after "return" the state still holds "name". Code that
// reads the value must check the token kind first.
TEST(Keywords, KeywordsLeaveTheValueOfTheWordBefore) {
  Lex lex("name return");
  lex.next();
  lex.next();
  EXPECT_EQ(lex.text(), "name");
}

TEST(Keywords, ReservedInContext) {
  struct Case {
    TokenKind kind;
    ContextFlags reserved_in;  // each bit alone reserves it
  };
  // InModule and InTypeContext reserve none of the words in the table. They are tried to show
  // that, for example, await is not reserved by InModule alone.
  const ContextFlags kAll[] = {ctx::InAsync,     ctx::InClassStaticBlock, ctx::Strict,
                               ctx::InGenerator, ctx::InModule,           ctx::InTypeContext};
  const Case cases[] = {
      {TokenKind::AwaitKw, ctx::InAsync | ctx::InClassStaticBlock | ctx::Strict},
      {TokenKind::YieldKw, ctx::InGenerator | ctx::Strict},
      {TokenKind::LetKw, ctx::Strict},
      {TokenKind::StaticKw, ctx::Strict},
      {TokenKind::ImplementsKw, ctx::Strict},
      {TokenKind::PublicKw, ctx::Strict},
      {TokenKind::PackageKw, ctx::Strict},
      {TokenKind::AsyncKw, 0},
      {TokenKind::TypeKw, 0},
      {TokenKind::ModuleKw, 0},
      {TokenKind::Identifier, 0},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(is_keyword_reserved_in_ctx(c.kind, 0)) << token_kind_name(c.kind);
    // Flags are tried one at a time, so a word with several reserving flags must react to any one
    // of them and not need them together: yield is reserved by InGenerator alone and by Strict
    // alone.
    for (ContextFlags bit : kAll) {
      EXPECT_EQ(is_keyword_reserved_in_ctx(c.kind, bit), (c.reserved_in & bit) != 0)
          << token_kind_name(c.kind) << " " << bit;
    }
  }
  // These words are reserved even with no context flag set.
  for (TokenKind always : {TokenKind::BreakKw, TokenKind::WithKw, TokenKind::InKw,
                           TokenKind::NullKw, TokenKind::TrueKw, TokenKind::EnumKw}) {
    EXPECT_TRUE(is_keyword_reserved_in_ctx(always, 0)) << token_kind_name(always);
  }
}

TEST(Words, Escapes) {
  struct Case {
    const char* text;
    ContextFlags ctx;
    const char* tokens;
    Strings errors;
  };
  const Case cases[] = {
      {"\\u{61}", ctx::TopLevel, R"(Identifier 0..6 nl Word("a"))", {}},
      {"\\u0061", ctx::TopLevel, R"(Identifier 0..6 nl Word("a"))", {}},
      {"\\u{0000061}", ctx::TopLevel, R"(Identifier 0..11 nl Word("a"))", {}},
      {"a\\u0062c", ctx::TopLevel, R"(Identifier 0..8 nl Word("abc"))", {}},
      // a word whose first character is an escape never becomes a keyword
      {"\\u0069f", ctx::TopLevel, R"(Identifier 0..7 nl Word("if"))", {}},
      {"\\u0061wait", ctx::InAsync, R"(Identifier 0..10 nl Word("await"))", {}},
      // an escape inside a keyword-letter word: reserved words fail where they are reserved
      {"aw\\u0061it", ctx::TopLevel, "AwaitKw 0..10 nl", {}},
      {"aw\\u0061it",
       ctx::InAsync,
       R"(LexingError 0..10 nl EscapeInReservedWord { word: "await" } 0..10)",
       {}},
      {"l\\u0065t", ctx::TopLevel, "LetKw 0..8 nl", {}},
      {"l\\u0065t",
       ctx::Strict,
       R"(LexingError 0..8 nl EscapeInReservedWord { word: "let" } 0..8)",
       {}},
      {"\xC3\xA9l\\u0065t", ctx::Strict, R"(Identifier 0..10 nl Word("élet"))", {}},
      {"n\\u0065w",
       ctx::TopLevel,
       R"(LexingError 0..8 nl EscapeInReservedWord { word: "new" } 0..8)",
       {}},
      {"a\\u0073ync", ctx::Strict, "AsyncKw 0..10 nl", {}},
      // escapes are checked as identifier parts in every position
      {"\\u0031a", ctx::TopLevel, R"(Identifier 0..7 nl Word("1a"))", {}},
      {"a\\u002Db", ctx::TopLevel, R"(Identifier 0..8 nl Word("a-b"))", {"InvalidIdentChar 1..7"}},
      {"\\uD835\\uDC00",
       ctx::TopLevel,
       R"(Identifier 0..12 nl Word("𝐀"))",
       {"InvalidIdentChar 0..12"}},
      {"\\uD800x",
       ctx::TopLevel,
       R"(Identifier 0..7 nl Word("\\uD800x"))",
       {"InvalidIdentChar 0..6"}},
      {"\\uDC00",
       ctx::TopLevel,
       R"(Identifier 0..6 nl Word("\\uDC00"))",
       {"InvalidIdentChar 0..6"}},
      {"\\uD800\\u0041",
       ctx::TopLevel,
       R"(Identifier 0..12 nl Word("\\uD800A"))",
       {"InvalidIdentChar 0..6"}},
      {"\\u{1F600}", ctx::TopLevel, R"(Identifier 0..9 nl Word("😀"))", {"InvalidIdentChar 0..9"}},
      // separators among the digits
      {"\\u00_41", ctx::TopLevel, R"(Identifier 0..7 nl Word("A"))", {}},
      {"\\u_0041",
       ctx::TopLevel,
       R"(Identifier 0..7 nl Word("A"))",
       {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 2..2"}},
      {"\\u0041_", ctx::TopLevel, R"(Identifier 0..7 nl Word("A_"))", {}},
      {"\\u{41__}",
       ctx::TopLevel,
       R"(Identifier 0..8 nl Word("A"))",
       {"NumericSeparatorIsAllowedOnlyBetweenTwoDigits 3..5",
        "NumericSeparatorIsAllowedOnlyBetweenTwoDigits 3..6"}},
  };
  for (const Case& c : cases) {
    Lex lex(c.text, syntax::kCheckOptions, c.ctx);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
    // The list holds problems that leave the token usable. In the rows that yield a LexingError
    // the failure is carried by the token itself and the list stays empty.
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
  }
}

// The flag describes the latest token only, so it must be read before the next one is lexed. The
// third word comes out as AwaitKw, and its escape leaves no trace in the flag.
TEST(Words, EscapedFlagMarksIdentifiersWithEscapes) {
  Lex lex("\\u0061wait plain aw\\u0061it");
  lex.next();
  EXPECT_TRUE(lex->token_flags & token_flags::Escaped);
  lex.next();
  EXPECT_FALSE(lex->token_flags & token_flags::Escaped) << "cleared before each token";
  lex.next();
  EXPECT_FALSE(lex->token_flags & token_flags::Escaped) << "not set for keyword-letter words";
}

TEST(Words, BadEscapes) {
  struct Case {
    const char* text;
    const char* first;
  };
  const Case cases[] = {
      {"\\u{110000}",
       R"(LexingError 0..9 nl BadCharacterEscapeSequence { expected: "1-6 hex characters in the range 0 to 10FFFF." } 9..9)"},
      {"\\u{FFFFFFFF}",
       R"(LexingError 0..11 nl BadCharacterEscapeSequence { expected: "1-6 hex characters in the range 0 to 10FFFF." } 11..11)"},
      // nine digits overflow the digit reader; its failure is replaced
      {"\\u{FFFFFFFFF}",
       R"(LexingError 0..11 nl BadCharacterEscapeSequence { expected: "1-6 hex characters" } 11..11)"},
      {"\\u{}",
       R"(LexingError 0..3 nl BadCharacterEscapeSequence { expected: "1-6 hex characters" } 3..3)"},
      {"\\u{",
       R"(LexingError 0..3 nl BadCharacterEscapeSequence { expected: "1-6 hex characters" } 3..3)"},
      {"\\u12 ",
       R"(LexingError 0..4 nl BadCharacterEscapeSequence { expected: "4 hex characters" } 4..4)"},
      {"\\u{61", R"(LexingError 0..5 nl InvalidUnicodeEscape 3..5)"},
      {"a\\x", R"(LexingError 0..2 nl ExpectedUnicodeEscape 1..1)"},
      {"a\\", R"(LexingError 0..2 nl ExpectedUnicodeEscape 1..1)"},
      {"\\", R"(LexingError 0..1 nl ExpectedUnicodeEscape 0..0)"},
      {"\\uD800\\u12",
       R"(LexingError 0..10 nl BadCharacterEscapeSequence { expected: "4 hex characters" } 2..10)"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.next_described(), c.first) << c.text;
  }
}

// Leading zeros do not count towards the six digits the error message speaks of: over a million of
// them before 41 still give U+0041. The length is there to make any cost that grows faster than
// the digit count noticeable.
TEST(Words, LongEscapeRunsStayLinear) {
  std::string text = "\\u{" + std::string(1 << 20, '0') + "41}";
  Lex lex(text);
  EXPECT_EQ(lex.next()->kind, TokenKind::Identifier);
  EXPECT_EQ(lex.text(), "A");
}

TEST(Words, UnicodeClasses) {
  struct Case {
    const char* text;
    const char* tokens;
  };
  // Starting a word and continuing one are separate classes. U+10D40 is accepted after "x" but is
  // an UnexpectedChar on its own. U+E01F0 does neither, so it ends the word "a" at 1 and fails as
  // a token of its own.
  const Case cases[] = {
      // "é" as e followed by U+0301
      {"e\xCC\x81", R"(Identifier 0..3 nl Word("e\u{301}"))"},
      // U+1C89, new in Unicode 16.0, starts a word; U+10D40 (a Garay digit, 16.0) continues one
      {"\xE1\xB2\x89", R"(Identifier 0..3 nl Word("Ᲊ"))"},
      {"x\xF0\x90\xB5\x80", R"(Identifier 0..5 nl Word("x𐵀"))"},
      {"\xF0\x90\xB5\x80", R"(LexingError 0..4 nl UnexpectedChar { c: '𐵀' } 0..0)"},
      // ZWNJ, ZWJ and U+E0100 (beyond the last ID_Start) continue words
      {"a\xE2\x80\x8C\xE2\x80\x8D"
       "b",
       R"(Identifier 0..8 nl Word("a\u{200c}\u{200d}b"))"},
      {"a\xF3\xA0\x84\x80", R"(Identifier 0..5 nl Word("a\u{e0100}"))"},
      {"a\xF3\xA0\x87\xB0",
       R"(Identifier 0..1 nl Word("a") | LexingError 1..5 UnexpectedChar { c: '\u{e01f0}' } 1..1)"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
  }
  EXPECT_TRUE(is_id_start(0x105C0)) << "Todhri, 16.0";
  EXPECT_TRUE(is_id_start(0x11BC0)) << "Sunuwar, 16.0";
  EXPECT_FALSE(is_id_start(0xE0100));
  // U+E01EF and U+E01F0 are neighbours on either side of the end of a range, which catches a bound
  // that is off by one.
  EXPECT_TRUE(is_id_continue(0xE01EF));
  EXPECT_FALSE(is_id_continue(0xE01F0));
}

// Lexing a word does not intern it; that happens when atom() is called on its text. Two equal
// words therefore share a single table entry, and their atoms have the same bits.
TEST(Words, ValuesAreSlicesUntilTaken) {
  Lex lex("averyverylongname averyverylongname");
  lex.next();
  // The text is copied out of the state because the next word overwrites token_value. The copy
  // must stay usable after that, since its atom is taken only later.
  TokenText first = lex->state.token_value.text;
  lex.next();
  TokenText second = lex->state.token_value.text;
  EXPECT_FALSE(first.thread_store);
  Atom a = first.atom(lex->atoms);
  Atom b = second.atom(lex->atoms);
  EXPECT_EQ(a.bits(), b.bits()) << "one entry in the call's table";
  EXPECT_EQ(lex->atoms.entry_count(), 1u);
}

}  // namespace
}  // namespace quern
