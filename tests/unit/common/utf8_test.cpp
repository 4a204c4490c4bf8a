/*
 * Checks the UTF-8 routines: lossy decoding, validation, appending code points with surrogates,
 * and decoding one code point. Lossy decoding gets the most attention. Fixed cases state the
 * replacement rule, and a slow decoder written here then serves as the measure for random inputs,
 * short ones dense with broken sequences and long ones made mostly of ASCII. Fixed seeds make each
 * run see the same inputs.
 */
#include "common/utf8.h"

#include <gtest/gtest.h>

#include "unit/random.h"

#include <cstring>

namespace quern {
namespace {

// Decodes with no practical limit on the output. The result is copied into a string because the
// padded buffer ends with this function.
std::string lossy(std::string_view bytes) {
  PaddedText out;
  EXPECT_TRUE(decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out,
                                SIZE_MAX));
  return std::string(out.view());
}

// A macro and not a constant, so that adjacent literals join: R R is two replacements. The space
// before a following quote is needed, as R directly before a quote would begin a raw string.
#define R "\xEF\xBF\xBD"  // U+FFFD

TEST(Utf8, LossyDecodingReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  // A sequence that breaks off gives one replacement for the bytes that were still a valid
  // beginning, so E2 82 gives one. If the second byte is already out of range, the lead byte is
  // replaced alone and the rest is looked at afresh: E0 80 80 gives three. Some literals are split
  // because the next letter is a hex digit and would extend the escape.
  const Case cases[] = {
      {"", ""},
      {"plain ascii", "plain ascii"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"\x80", R},        // lone continuation byte
      {"\x80\x80", R R},  // each continuation byte on its own
      {"\xC0\xAF", R R},  // overlong lead bytes are never valid
      {"\xC1\xBF", R R},
      {"\xF5\x80\x80\x80", R R R R},  // beyond U+10FFFF
      {"\xFF", R},
      {"\xC3", R},      // truncated at the end
      {"\xE2\x82", R},  // one maximal subpart, one replacement
      {"\xF0\x9F\x98", R},
      {"\xE2\x82"
       "a",
       R "a"},
      {"\xE0\x80\x80", R R R},  // E0 needs A0..BF next
      {"\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"\xED\xA0\x80", R R R},  // surrogates are not UTF-8
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"\xF0\x80\x80\x80", R R R R},  // F0 needs 90..BF next
      {"\xF4\x90\x80\x80", R R R R},  // F4 needs 80..8F next
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"a\xF1\x80"
       "b\xF1\x80\x80",
       "a" R "b" R},
      {"\xC3\xC3\xA9", R "\xC3\xA9"},  // a failed sequence restarts at the failing byte
  };
  for (const Case& c : cases) EXPECT_EQ(lossy(c.in), c.out) << testing::PrintToString(c.in);
}

// A byte-at-a-time decoder written straight from the substitution rule, to check the fast one
// against on random input.
std::string reference_lossy(std::string_view in) {
  std::string out;
  size_t i = 0;
  // Also false past the end of the input, so a truncated sequence is handled like one with a wrong
  // byte.
  auto cont = [&](size_t j, uint8_t lo, uint8_t hi) {
    return j < in.size() && uint8_t(in[j]) >= lo && uint8_t(in[j]) <= hi;
  };
  while (i < in.size()) {
    uint8_t b = uint8_t(in[i]);
    // The number of continuation bytes the lead byte asks for; SIZE_MAX marks a byte that cannot
    // start a sequence.
    size_t need = b < 0x80                   ? 0
                  : (b >= 0xC2 && b <= 0xDF) ? 1
                  : (b >= 0xE0 && b <= 0xEF) ? 2
                  : (b >= 0xF0 && b <= 0xF4) ? 3
                                             : SIZE_MAX;
    if (need == 0) {
      out += char(b);
      i++;
      continue;
    }
    if (need == SIZE_MAX) {
      out += R;
      i++;
      continue;
    }
    // The narrower range holds for the second byte only. It shuts out overlong forms after E0 and
    // F0, surrogates after ED, and values above U+10FFFF after F4.
    uint8_t lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
    uint8_t hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    // Counts the accepted bytes, lead byte included. For E2 82 followed by "a", need is 2 and got
    // stops at 2 instead of 3, so one replacement is written.
    size_t got = 1;
    while (got <= need && cont(i + got, got == 1 ? lo : 0x80, got == 1 ? hi : 0xBF)) got++;
    if (got == need + 1) {
      out.append(in.substr(i, got));
    } else {
      out += R;
    }
    // Goes on at the byte that failed, which may start a sequence itself. As got is at least 1,
    // the loop always moves forward.
    i += got;
  }
  return out;
}

TEST(Utf8, LossyDecodingMatchesTheRuleOnRandomBytes) {
  testing_support::Xorshift next(0x9E3779B97F4A7C15ull);
  // Bytes biased towards the interesting ranges: ASCII, continuation bytes and lead bytes.
  const uint8_t pool[] = {'a',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2,
                          0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int round = 0; round < 20000; round++) {
    std::string in;
    // Short texts of 0 to 11 bytes make it common for a sequence to be cut off by the end.
    size_t len = next() % 12;
    for (size_t i = 0; i < len; i++) in += char(pool[next() % sizeof pool]);
    std::string out = lossy(in);
    ASSERT_EQ(out, reference_lossy(in)) << testing::PrintToString(in);
    // Whatever the input was, the output must be valid UTF-8.
    ASSERT_TRUE(is_valid_utf8(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
  }
}

TEST(Utf8, LossyDecodingOfLongTextsMatchesTheRule) {
  // ASCII runs with sequences, valid or not, at every place of the sixteen-byte blocks.
  testing_support::Xorshift next(0x2545F4914F6CDD1Dull);
  // Neighbouring pieces can combine: C3 followed by 80 is a valid character, though neither is
  // valid alone.
  const std::string_view pieces[] = {
      "a",    "bcdefgh",  "\xC3\xA9",     "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80",
      "\xC3", "\xE2\x82", "\xED\xA0\x80", "\xFF",         "0123456789abcdef"};
  for (int round = 0; round < 5000; round++) {
    std::string in;
    size_t parts = next() % 24;
    for (size_t i = 0; i < parts; i++) {
      // Three times in four this choice is replaced by the 7-byte or the 16-byte ASCII piece. The
      // 7-byte one moves what follows to a different place in a block, the 16-byte one keeps the
      // place.
      std::string_view piece = pieces[next() % std::size(pieces)];
      // mostly ASCII, as source text is
      if (next() % 4 != 0) piece = pieces[next() % 2 == 0 ? 1 : 10];
      in += piece;
    }
    std::string out = lossy(in);
    ASSERT_EQ(out, reference_lossy(in)) << testing::PrintToString(in);
  }
}

TEST(Utf8, LossyDecodingRefusesOversizedOutput) {
  std::string bad(100, '\xFF');  // decodes to 300 bytes
  PaddedText out;
  // Each bad byte becomes three, so 300 bytes are needed. A limit of 299 refuses and leaves the
  // output empty; a limit of exactly 300 is enough.
  EXPECT_FALSE(
      decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), out, 299));
  EXPECT_EQ(out.size(), 0u);
  EXPECT_TRUE(
      decode_utf8_lossy(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), out, 300));
  EXPECT_EQ(out.size(), 300u);
  EXPECT_EQ(out.data()[300], 0) << "padding follows the text";
}

TEST(Utf8, ValidityCheckCoversLongAsciiRuns) {
  std::string s(1000, 'a');
  EXPECT_TRUE(is_valid_utf8(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
  // Index 997 lies behind the last full block of sixteen, which ends at 992, so a check working in
  // blocks must look at the remaining bytes too.
  s[997] = '\x80';
  EXPECT_FALSE(is_valid_utf8(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

TEST(Utf8, Wtf8AppendJoinsSurrogatePairsOnly) {
  std::string s;
  append_wtf8(s, 0xD83D);
  EXPECT_EQ(s, "\xED\xA0\xBD");
  // The low surrogate completes the high one at the end of the string, so the three bytes already
  // written give way to four. The value is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  append_wtf8(s, 0xDE00);
  EXPECT_EQ(s, "\xF0\x9F\x98\x80") << "high then low surrogate make U+1F600";
  // The string now ends in a complete character, so there is no high surrogate left to join.
  append_wtf8(s, 0xDE00);
  EXPECT_EQ(s, "\xF0\x9F\x98\x80\xED\xB8\x80") << "a lone low surrogate stays";
  std::string t;
  append_wtf8(t, 0xDC00);
  append_wtf8(t, 0xD800);
  EXPECT_EQ(t, "\xED\xB0\x80\xED\xA0\x80") << "low before high is no pair";
}

TEST(Utf8, DecodeCodePoint) {
  // Sequences of 1, 2, 3, 4 and 3 bytes. The last one encodes a lone surrogate, which is decoded
  // to its value and not rejected.
  const char* s = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xED\xA0\xBD";
  const char* end = s + std::strlen(s);
  const uint32_t expected[] = {'a', 0xE9, 0x20AC, 0x1F600, 0xD83D};
  const char* p = s;
  for (uint32_t cp : expected) {
    size_t len;
    EXPECT_EQ(decode_code_point(p, end, &len), cp);
    p += len;
  }
  // The lengths must add up to the whole text, so a wrong length shows here even if the code
  // points matched.
  EXPECT_EQ(p, end);
}

}  // namespace
}  // namespace quern
