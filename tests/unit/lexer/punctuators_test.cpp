#include <gtest/gtest.h>

#include "lex_helper.h"

namespace quern {
namespace {

using testing::Lex;

struct Case {
  const char* text;
  const char* kinds;
};

TEST(Punctuators, LongestMatch) {
  const Case cases[] = {
      {"( ) { } [ ] ; , : ~ @ #",
       "LParen RParen LBrace RBrace LBracket RBracket Semi Comma Colon Tilde At HashMark"},
      {"? ?? ??= ???", "Question QuestionQuestion QuestionQuestionEq QuestionQuestion Question"},
      {"! != !== !===", "Bang BangEq BangEqEq BangEqEq Eq"},
      {"= => == === ==> ====", "Eq FatArrow EqEq EqEqEq EqEq RAngle EqEqEq Eq"},
      {"+ ++ += +++", "Plus PlusPlus PlusEq PlusPlus Plus"},
      {"- -- -= ---", "Minus MinusMinus MinusEq MinusMinus Minus"},
      {"* *= ** **= ***", "Star StarEq StarStar StarStarEq StarStar Star"},
      {"/ /=", "Slash SlashEq"},
      {"% %= ^ ^=", "Percent PercentEq Caret CaretEq"},
      {"& &= && &&= &&&", "Amp AmpEq AmpAmp AmpAmpEq AmpAmp Amp"},
      {"| |= || ||= |||", "Pipe PipeEq PipePipe PipePipeEq PipePipe Pipe"},
      {"< <= << <<= <<<", "LAngle LAngleEq LShift LShiftEq LShift LAngle"},
      {"> >= >> >>= >>> >>>= >>>>",
       "RAngle RAngleEq RShift RShiftEq URShift URShiftEq URShift RAngle"},
      {". .. ... ....", "Dot Dot Dot DotDotDot DotDotDot Dot"},
      {"x=>y", "Identifier FatArrow Identifier"},
      {"x==>y", "Identifier EqEq RAngle Identifier"},
      {"a>>>=b", "Identifier URShiftEq Identifier"},
      {"a>>>>b", "Identifier URShift RAngle Identifier"},
      {"a??=b", "Identifier QuestionQuestionEq Identifier"},
      // "?." is never one token: the parser looks for "?" followed by "."
      {"a?.b", "Identifier Question Dot Identifier"},
      {"a ?. b", "Identifier Question Dot Identifier"},
      {"a?.5:1", "Identifier Question NumLit Colon NumLit"},
      {"#x", "HashMark Identifier"},
      // at the end of input the one-character form
      {"a?", "Identifier Question"},
      {"a<", "Identifier LAngle"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.kinds(), c.kinds) << c.text;
  }
}

TEST(Punctuators, AnglesStandAloneInTypeScriptTypes) {
  const Case cases[] = {
      {"Array<Array<T>>", "Identifier LAngle Identifier LAngle Identifier RAngle RAngle"},
      {"<= >= << >> >>> >>>=",
       "LAngle Eq RAngle Eq LAngle LAngle RAngle RAngle RAngle RAngle RAngle RAngle RAngle RAngle "
       "Eq"},
      // no HTML-like comment inside a type
      {"<!--", "LAngle Bang MinusMinus"},
  };
  for (const Case& c : cases) {
    Lex lex(c.text, syntax::kCheckOptions, ctx::InTypeContext);
    EXPECT_EQ(lex.kinds(), c.kinds) << c.text;
  }
  // Merged again where the context asks for it, and only with TypeScript on.
  Lex merged(">>= <<", syntax::kCheckOptions, ctx::InTypeContext | ctx::MergeAnglesInType);
  EXPECT_EQ(merged.kinds(), "RShiftEq LShift");
  Lex plain_js(">>= <<", syntax::JSX, ctx::InTypeContext);
  EXPECT_EQ(plain_js.kinds(), "RShiftEq LShift");
}

TEST(Punctuators, BytesThatStartNoToken) {
  struct ErrCase {
    std::string_view text;
    const char* tokens;
  };
  const ErrCase cases[] = {
      {std::string_view("\0", 1), R"(LexingError 0..1 nl UnexpectedChar { c: '\0' } 0..0)"},
      {"\x01"
       "a",
       R"(LexingError 0..1 nl UnexpectedChar { c: '\u{1}' } 0..0 | Identifier 1..2 Word("a"))"},
      {"\x7F", R"(LexingError 0..1 nl UnexpectedChar { c: '\u{7f}' } 0..0)"},
      // the euro sign and an emoji start no word; all their bytes are consumed
      {"\xE2\x82\xAC"
       "a",
       R"(LexingError 0..3 nl UnexpectedChar { c: '€' } 0..0 | Identifier 3..4 Word("a"))"},
      {"\xF0\x9F\x98\x80", R"(LexingError 0..4 nl UnexpectedChar { c: '😀' } 0..0)"},
      // U+0301 continues words but cannot start one
      {"\xCC\x81", R"(LexingError 0..2 nl UnexpectedChar { c: '\u{301}' } 0..0)"},
      // a replacement character from lossy decoding
      {"\xEF\xBF\xBD", R"(LexingError 0..3 nl UnexpectedChar { c: '�' } 0..0)"},
      {"\xC3\xA9t\xC3\xA9", R"(Identifier 0..5 nl Word("été"))"},
  };
  for (const ErrCase& c : cases) {
    Lex lex(c.text);
    EXPECT_EQ(lex.described(), c.tokens) << c.text;
  }
}

}  // namespace
}  // namespace quern
