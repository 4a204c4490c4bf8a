/*
 * Checks what the lexer skips between tokens: white space, comments, HTML-like comments and
 * merge-conflict markers. Skipped text still has effects, as it can set the next token's
 * line-break flag, record an error, widen the next token's span or be collected as a comment. Most
 * tests read a whole text and compare the described tokens, then the error lists, which fill up
 * during reading. Comment collection must be switched on before the first token is read.
 */
#include <gtest/gtest.h>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;
using testing::Strings;

struct Case {
  const char* text;
  // Tokens are separated by " | ", with offsets in bytes; "nl" marks a token that follows a line
  // break.
  const char* tokens;
};

TEST(Whitespace, SeparatorsAndLineTerminators) {
  // The first token has the line-break flag although nothing precedes it. Offsets count bytes, not
  // characters: in the row with eight kinds of space, one takes two bytes and seven take three, so
  // "b" starts at 1 + 2 + 21 = 24.
  const Case cases[] = {
      {"a\tb", R"(Identifier 0..1 nl Word("a") | Identifier 2..3 Word("b"))"},
      // runs of spaces of every length around the eight-byte steps
      {"a        b", R"(Identifier 0..1 nl Word("a") | Identifier 9..10 Word("b"))"},
      {"a         b", R"(Identifier 0..1 nl Word("a") | Identifier 10..11 Word("b"))"},
      {"a                b", R"(Identifier 0..1 nl Word("a") | Identifier 17..18 Word("b"))"},
      {"a       b", R"(Identifier 0..1 nl Word("a") | Identifier 8..9 Word("b"))"},
      {"        ", ""},
      {"a\v\fb", R"(Identifier 0..1 nl Word("a") | Identifier 3..4 Word("b"))"},
      {"a\nb", R"(Identifier 0..1 nl Word("a") | Identifier 2..3 nl Word("b"))"},
      {"a\r\nb", R"(Identifier 0..1 nl Word("a") | Identifier 3..4 nl Word("b"))"},
      {"a\rb", R"(Identifier 0..1 nl Word("a") | Identifier 2..3 nl Word("b"))"},
      // U+2028 and U+2029 break lines; U+0085 is White_Space but no line break
      {"a\xE2\x80\xA8"
       "b",
       R"(Identifier 0..1 nl Word("a") | Identifier 4..5 nl Word("b"))"},
      {"a\xE2\x80\xA9"
       "b",
       R"(Identifier 0..1 nl Word("a") | Identifier 4..5 nl Word("b"))"},
      {"a\xC2\x85"
       "b",
       R"(Identifier 0..1 nl Word("a") | Identifier 3..4 Word("b"))"},
      // U+00A0, U+1680, U+2000, U+200A, U+202F, U+205F, U+3000, and U+FEFF anywhere
      {"a\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80\xEF\xBB"
       "\xBF"
       "b",
       R"(Identifier 0..1 nl Word("a") | Identifier 24..25 Word("b"))"},
      // U+200B is no whitespace, and it cannot start a token either
      {"a\xE2\x80\x8B",
       R"(Identifier 0..1 nl Word("a") | LexingError 1..4 UnexpectedChar { c: '\u{200b}' } 1..1)"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
  }
}

TEST(Comments, AreSkippedAndMayCarryALineBreak) {
  // A comment produces no token, but a line break inside a block comment counts for the token
  // after it: the same "b" at 10..11 has the flag with a newline in the comment and lacks it
  // without one.
  const Case cases[] = {
      {"a // c\nb", R"(Identifier 0..1 nl Word("a") | Identifier 7..8 nl Word("b"))"},
      {"a /* c */ b", R"(Identifier 0..1 nl Word("a") | Identifier 10..11 Word("b"))"},
      {"a /* \n */ b", R"(Identifier 0..1 nl Word("a") | Identifier 10..11 nl Word("b"))"},
      {"a /* \r */ b", R"(Identifier 0..1 nl Word("a") | Identifier 10..11 nl Word("b"))"},
      {"a /*\xE2\x80\xA9*/ b", R"(Identifier 0..1 nl Word("a") | Identifier 10..11 nl Word("b"))"},
      // an 0xE2 that starts another character is no line break
      {"a /*\xE2\x82\xAC*/ b", R"(Identifier 0..1 nl Word("a") | Identifier 10..11 Word("b"))"},
      {"a //\xE2\x80\xA8"
       "b",
       R"(Identifier 0..1 nl Word("a") | Identifier 7..8 nl Word("b"))"},
      {"a /**/ b /***/ c /* * / */ d",
       R"(Identifier 0..1 nl Word("a") | Identifier 7..8 Word("b") | Identifier 15..16 Word("c") | Identifier 27..28 Word("d"))"},
      {"a/ /b",
       R"(Identifier 0..1 nl Word("a") | Slash 1..2 | Slash 3..4 | Identifier 4..5 Word("b"))"},
      {"/", "Slash 0..1 nl"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
    EXPECT_TRUE(lex.errors().empty()) << c.text;
  }
}

TEST(Comments, UnterminatedBlockCommentAtTheEnd) {
  struct ErrCase {
    const char* text;
    const char* tokens;
    Strings errors;
  };
  const ErrCase cases[] = {
      {"a /*", R"(Identifier 0..1 nl Word("a"))", {"UnterminatedBlockComment 4..4"}},
      {"a /*/", R"(Identifier 0..1 nl Word("a"))", {"UnterminatedBlockComment 5..5"}},
      {"a /* x \n y", R"(Identifier 0..1 nl Word("a"))", {"UnterminatedBlockComment 10..10"}},
      {"a /* x *", R"(Identifier 0..1 nl Word("a"))", {"UnterminatedBlockComment 8..8"}},
  };
  for (const ErrCase& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
  }
  Lex muted("/* x", syntax::kCheckOptions, ctx::MuteErrors);
  EXPECT_EQ(muted.described(), "");
  EXPECT_TRUE(muted.errors().empty());
}

TEST(Comments, NulInsideCommentsIsText) {
  // The length of 14 is passed because a C string would end at the first NUL, inside the block
  // comment.
  Lex lex(std::string_view("a /*\0*/ // \0\nb", 14));
  EXPECT_EQ(lex.described(), R"(Identifier 0..1 nl Word("a") | Identifier 13..14 nl Word("b"))");
}

// Comment collection: which token a comment belongs to.
struct Placement {
  const char* text;
  const char* comments;  // each "L@pos 'text'" or "T@pos 'text'", positions relative
};

// Renders the collected comments in order. Collection must have been switched on, since the list
// is an optional that is dereferenced here. A comment's text excludes its delimiters but keeps its
// inner spaces, which is why two spaces stand before the span in "T@6 / c  7..14".
std::string placed(Lex& lex) {
  std::string out;
  for (const PlacedComment& pc : *lex->placed_comments) {
    if (!out.empty()) out += ", ";
    out += pc.placement == CommentPlacement::Leading ? "L@" : "T@";
    out += std::to_string(lex.off(pc.pos));
    out += pc.comment.kind == CommentKind::Block ? " /" : " //";
    out += std::string(pc.comment.text.view());
    out += ' ';
    out += std::to_string(lex.off(pc.comment.span.lo)) + ".." +
           std::to_string(lex.off(pc.comment.span.hi));
  }
  return out;
}

TEST(Comments, PlacementRules) {
  // A leading comment is filed under the start of the next token, a trailing one under the end of
  // the token before. Both neighbours and the comment's kind matter: after "return" the comment
  // trails if ";" follows (T@6) but leads "x" (L@15). After "=" a line comment trails and a block
  // comment leads. A line break before the comment turns T@1 into L@10 for "a" and "b".
  const Placement cases[] = {
      {"return /* c */;", "T@6 / c  7..14"},
      {"return /* c */ x", "L@15 / c  7..14"},
      {"a // c", "T@1 // c 2..6"},
      {"a + // c\nb", "L@9 // c 4..8"},
      {"x = // c\n1", "T@3 // c 4..8"},
      {"x = /* c */ 1", "L@12 / c  4..11"},
      {"a /* c */ b", "T@1 / c  2..9"},
      {"a\n/* c */ b", "L@10 / c  2..9"},
      {"/**/a", "L@4 / 0..4"},
      {"if /* c */ (x)", "L@11 / c  3..10"},
      {"async /* c */ x", "T@5 / c  6..13"},
      {"// first\na", "L@9 // first 0..8"},
  };
  for (const Placement& c : cases) {
    Lex lex(c.text);
    lex->collect_comments();
    // Reading to the end is needed because a leading comment is placed when its following token is
    // known.
    lex.all();
    EXPECT_EQ(placed(lex), c.comments) << c.text;
  }
}

// Records what it is handed. The callbacks are static because CommentSink takes plain functions
// with an untyped pointer, which they cast back to this object. Positions are kept as they come,
// one higher than the byte offset, so the end of "a" at offset 1 appears as 2.
struct Sink {
  std::vector<std::string> got;
  static void leading(void* d, SourcePos pos, Comment c) {
    static_cast<Sink*>(d)->got.push_back("L" + std::to_string(pos) + " " +
                                         std::string(c.text.view()));
  }
  static void trailing(void* d, SourcePos pos, Comment c) {
    static_cast<Sink*>(d)->got.push_back("T" + std::to_string(pos) + " " +
                                         std::string(c.text.view()));
  }
};

TEST(Comments, SinkReceivesEverythingAtTheEnd) {
  Sink sink;
  CommentSink cs{&sink, Sink::leading, Sink::trailing};
  Lex lex("a /*x*/\n/*y*/");
  lex->collect_comments(&cs);
  lex.all();
  // "x" trails a; "y" waits for a token that never comes and trails the last one
  EXPECT_EQ(sink.got, (Strings{"T2 x", "T2 y"}));
  // The comments were handed over to the sink, not copied, so the lexer's own list ends up empty.
  EXPECT_TRUE(lex->placed_comments->empty());

  Sink none;
  CommentSink cs2{&none, Sink::leading, Sink::trailing};
  Lex only("/*z*/");
  only->collect_comments(&cs2);
  only.all();
  EXPECT_EQ(none.got, Strings{"L1 z"}) << "no token read: leading at the file start";
}

TEST(Comments, NotCollectedByDefault) {
  Lex lex("a /* x */ // y\n b");
  lex.all();
  // Without the request the list does not even exist, which differs from an empty list, and no
  // comment is held back for a later token.
  EXPECT_FALSE(lex->placed_comments.has_value());
  EXPECT_TRUE(lex->pending_leading.empty());
}

// "<!--", "-->" and merge-conflict markers skip the rest of their line; the token after them is
// read by the same call, and its span starts where the line began.
TEST(HtmlComments, SkipTheirLine) {
  // In "a <!-- b\nc" the token "c" covers 2..10, from the "<" on. If no token follows the skipped
  // line, an EndOfFile token is returned to carry the span. The start of the text counts as the
  // start of a line, so "-->x" is a comment there, whereas "a-->b" gives operators.
  const Case cases[] = {
      {"a <!-- b\nc", R"(Identifier 0..1 nl Word("a") | Identifier 2..10 nl Word("c"))"},
      {"<!-- x", "EndOfFile 0..6 nl"},
      {"x\n--> comment\ny", R"(Identifier 0..1 nl Word("x") | Identifier 2..15 nl Word("y"))"},
      {"a\n-->b", R"(Identifier 0..1 nl Word("a") | EndOfFile 2..6 nl)"},
      // "-->" only counts at the start of a line
      {"x --> y",
       R"(Identifier 0..1 nl Word("x") | MinusMinus 2..4 | RAngle 4..5 | Identifier 6..7 Word("y"))"},
      {"a-->b",
       R"(Identifier 0..1 nl Word("a") | MinusMinus 1..3 | RAngle 3..4 | Identifier 4..5 Word("b"))"},
      {"-->x\n1", "NumLit 0..6 nl Num { value: 1.0, raw: \"1\" }"},
      {"a <! b",
       R"(Identifier 0..1 nl Word("a") | LAngle 2..3 | Bang 3..4 | Identifier 5..6 Word("b"))"},
      {"a <!- b",
       R"(Identifier 0..1 nl Word("a") | LAngle 2..3 | Bang 3..4 | Minus 4..5 | Identifier 6..7 Word("b"))"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
  }
}

TEST(HtmlComments, AreErrorsOnlyInModules) {
  Lex script("a <!-- b\n  c");
  script.all();
  EXPECT_TRUE(script.errors().empty());
  // In a script the finding is kept aside in module_errors(). The span runs past the newline and
  // the two spaces, up to "c" at 11.
  EXPECT_EQ(script.module_errors(), Strings{"LegacyCommentInModule 2..11"});

  // With InModule set the error goes straight to errors(). For "-->" its span is just the three
  // characters.
  Lex module("x\n--> c\ny", syntax::kCheckOptions, ctx::InModule | ctx::MuteErrors);
  module.all();
  EXPECT_EQ(module.errors(), Strings{"LegacyCommentInModule 2..5"}) << "even while muted";
}

TEST(HtmlComments, TheTokenAfterThemKeepsItsOwnTexts) {
  // The token's span covers the comment line, but its value is its own text.
  Lex lex("x\n--> c\n'str' 1.5");
  lex.next();
  // The literal itself stands at 8..13. Slicing its texts from the token's start at 2 would pull
  // the comment line into the raw text.
  EXPECT_EQ(lex.next_described(), R"(StrLit 2..13 nl Str { value: "str", raw: "'str'" })");
  EXPECT_EQ(lex.next_described(), R"(NumLit 14..17 Num { value: 1.5, raw: "1.5" })");
  Lex num("x\n--> c\n2.5");
  num.next();
  EXPECT_EQ(num.next_described(), R"(NumLit 2..11 nl Num { value: 2.5, raw: "2.5" })");
}

TEST(ConflictMarkers, SkipTheirLine) {
  struct MarkerCase {
    const char* text;
    const char* tokens;
    Strings errors;
  };
  // A marker is seven equal characters at the start of a line, and the error covers those seven.
  // The "<" and ">" forms stay operators when a letter follows directly, as in "<<<<<<<x", which
  // splits into three shifts and one LAngle. "=======" may be followed directly by the line end.
  // The "|" form also fails its token, besides recording the error.
  const MarkerCase cases[] = {
      {"<<<<<<< HEAD\na", R"(Identifier 0..14 nl Word("a"))", {"TS1185 0..7"}},
      {"x\n=======\na",
       R"(Identifier 0..1 nl Word("x") | Identifier 2..11 nl Word("a"))",
       {"TS1185 2..9"}},
      {"x\n======= y\na",
       R"(Identifier 0..1 nl Word("x") | Identifier 2..13 nl Word("a"))",
       {"TS1185 2..9"}},
      {"x\n>>>>>>> br\na",
       R"(Identifier 0..1 nl Word("x") | Identifier 2..14 nl Word("a"))",
       {"TS1185 2..9"}},
      // the failed read has skipped what follows the line, so "a" comes without a line break
      {"x\n||||||| base\na",
       R"(Identifier 0..1 nl Word("x") | LexingError 2..15 nl TS1185 2..9 | Identifier 15..16 Word("a"))",
       {"TS1185 2..9"}},
      // not at the start of a line, or one character short: operators
      {"x <<<<<<< y",
       R"(Identifier 0..1 nl Word("x") | LShift 2..4 | LShift 4..6 | LShift 6..8 | LAngle 8..9 | Identifier 10..11 Word("y"))",
       {}},
      {"<<<<<<<x",
       "LShift 0..2 nl | LShift 2..4 | LShift 4..6 | LAngle 6..7 | Identifier 7..8 Word(\"x\")",
       {}},
      {"x\n====== a",
       R"(Identifier 0..1 nl Word("x") | EqEqEq 2..5 nl | EqEqEq 5..8 | Identifier 9..10 Word("a"))",
       {}},
      {"x\n>>>>>>>a",
       R"(Identifier 0..1 nl Word("x") | URShift 2..5 nl | URShift 5..8 | RAngle 8..9 | Identifier 9..10 Word("a"))",
       {}},
  };
  for (const MarkerCase& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
    EXPECT_EQ(lex.errors(), c.errors) << c.text;
  }
  Lex muted("<<<<<<< HEAD\na", syntax::kCheckOptions, ctx::MuteErrors);
  muted.all();
  EXPECT_TRUE(muted.errors().empty());
}

TEST(ConflictMarkers, AfterAnHtmlComment) {
  // The marker is found relative to its own start, not to where the comment line began.
  Lex lex("<!-- x\n=======\na");
  // A single read skips both lines, so the identifier's span reaches back to 0, while the marker's
  // error stays at 7..14.
  EXPECT_EQ(lex.described(), R"(Identifier 0..16 nl Word("a"))");
  EXPECT_EQ(lex.errors(), Strings{"TS1185 7..14"});
  EXPECT_EQ(lex.module_errors(), Strings{"LegacyCommentInModule 0..7"});

  Lex pipes("x\n--> c\n||||||| b\ny");
  // Here the two starts can be told apart: the failed token begins with the comment line at 2, its
  // inner error with the pipes at 8.
  EXPECT_EQ(
      pipes.described(),
      R"(Identifier 0..1 nl Word("x") | LexingError 2..18 nl TS1185 8..15 | Identifier 18..19 Word("y"))");
}

TEST(ConflictMarkers, InsideAJsxTag) {
  // The tag reader dispatches like next_token; the marker's position is its own token start.
  Lex lex("a\n<<<<<<< HEAD\n>");
  // Reading "a" first leaves the marker, on the next line, to the tag reader.
  lex.next();
  EXPECT_EQ(lex.describe(lex->next_jsx_tag_token()), "RAngle 2..16 nl");
  EXPECT_EQ(lex.errors(), Strings{"TS1185 2..9"});
}

TEST(ConflictMarkers, ManyLinesDoNotDeepenTheStack) {
  std::string text;
  // The lines are skipped within one call to next(). Handling each by a nested call would need
  // 200000 levels and could exhaust the stack, so the skipping has to loop.
  for (int i = 0; i < 200000; i++) text += "<!-- x\n";
  text += "a";
  Lex lex(text);
  std::optional<Token> t = lex.next();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->kind, TokenKind::Identifier);
  EXPECT_EQ(lex.next(), std::nullopt);
}

}  // namespace
}  // namespace quern
