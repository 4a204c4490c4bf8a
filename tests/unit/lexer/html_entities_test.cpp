#include "lexer/html_entities.h"

#include <gtest/gtest.h>

#include <string>

namespace quern {
namespace {

TEST(HtmlEntities, NamesOfEachSetAndApos) {
  struct Case {
    const char* name;
    uint32_t code_point;
  };
  const Case cases[] = {
      // Latin-1: the first and last of the set, and a few between.
      {"nbsp", 0xA0},
      {"iexcl", 0xA1},
      {"AElig", 0xC6},
      {"eacute", 0xE9},
      {"Eacute", 0xC9},
      {"yuml", 0xFF},
      // Special.
      {"quot", 0x22},
      {"amp", 0x26},
      {"lt", 0x3C},
      {"gt", 0x3E},
      {"OElig", 0x152},
      {"zwj", 0x200D},
      {"euro", 0x20AC},
      // Symbols.
      {"fnof", 0x192},
      {"alpha", 0x3B1},
      {"Alpha", 0x391},
      {"thetasym", 0x3D1},
      {"alefsym", 0x2135},
      {"loz", 0x25CA},
      {"diams", 0x2666},
      // Added by XHTML 1.0.
      {"apos", 0x27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup_html_entity(c.name), std::optional<uint32_t>(c.code_point)) << c.name;
  }
}

TEST(HtmlEntities, UnknownAndMiscasedNames) {
  const char* names[] = {
      "",     "a",    "AMP",  "Amp", "NBSP",   "Lt",        "EURO",      "unknown", "amp;", "&amp",
      "amp ", " amp", "ampx", "am",  "thetas", "thetasymx", "thetasym1", "Yuml2",   "#65",  "#x41",
  };
  for (const char* n : names) {
    EXPECT_EQ(lookup_html_entity(n), std::nullopt) << n;
  }
  // A name with an embedded zero byte is compared by length, not as a C string.
  EXPECT_EQ(lookup_html_entity(std::string_view("amp\0", 4)), std::nullopt);
  EXPECT_EQ(lookup_html_entity(std::string(64, 'a')), std::nullopt);
}

TEST(CharReferenceValue, DigitsAndRefusedValues) {
  struct Case {
    const char* digits;
    int radix;
    std::optional<uint32_t> value;
  };
  const std::optional<uint32_t> none;
  const Case cases[] = {
      {"65", 10, 65},
      {"41", 16, 0x41},
      {"0", 10, 0},  // U+0000 is a valid reference
      {"0", 16, 0},
      {"aBcD", 16, 0xABCD},
      {"000000000041", 16, 0x41},  // leading zeros do not count towards any limit
      {"0000000000065", 10, 65},
      {"10FFFF", 16, 0x10FFFF},
      {"10ffff", 16, 0x10FFFF},
      {"1114111", 10, 0x10FFFF},
      {"D7FF", 16, 0xD7FF},
      {"E000", 16, 0xE000},
      {"", 10, none},
      {"", 16, none},
      {"110000", 16, none},
      {"1114112", 10, none},
      {"D800", 16, none},
      {"dbff", 16, none},
      {"DC00", 16, none},
      {"DFFF", 16, none},
      {"55296", 10, none},  // U+D800 in decimal
      {"99999999", 10, none},
      {"FFFFFFFF", 16, none},
      // Values that wrap around 32 bits onto a small code point.
      {"100000041", 16, none},
      {"4294967361", 10, none},
      // Characters outside the radix.
      {"4A", 10, none},
      {"x41", 16, none},
      {"X41", 16, none},
      {"4g", 16, none},
      {"+1", 10, none},
      {"-1", 10, none},
      {" 1", 10, none},
      {"1 ", 10, none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(char_reference_value(c.digits, c.radix), c.value)
        << c.digits << " in radix " << c.radix;
  }
}

TEST(CharReferenceValue, LongDigitTexts) {
  std::string zeros(100000, '0');
  EXPECT_EQ(char_reference_value(zeros + "7", 10), std::optional<uint32_t>(7));
  EXPECT_EQ(char_reference_value(zeros + "7", 16), std::optional<uint32_t>(7));
  EXPECT_EQ(char_reference_value(std::string(100000, '9'), 10), std::nullopt);
  EXPECT_EQ(char_reference_value(std::string(100000, 'f'), 16), std::nullopt);
}

}  // namespace
}  // namespace quern
