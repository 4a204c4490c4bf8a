/*
 * Checks the conversion of BigInt digits in radix 2, 8, 10 and 16, with separators and leading
 * zeros, to decimal text. Small values are compared with fixed texts. Larger ones are compared
 * with two models written here: one turns a random decimal into binary limbs and reads the digits
 * of the other radices off them, the other gets powers of two by repeated doubling. A value of a
 * million bits is checked through residues and its length instead. Random inputs come from fixed
 * seeds, so a failure repeats.
 */
#include "common/bigint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace quern {
namespace {

// The value is given a pointer to the digits, which the caller's text keeps alive during the call.
// The size counts separators too.
std::string decimal_of(std::string_view digits, uint8_t radix, bool negative = false) {
  BigIntValue v{digits.data(), static_cast<uint32_t>(digits.size()), radix, negative};
  return v.to_decimal();
}

// ---- An independent, simple model: binary limbs built from decimal text by multiply-and-add,
// and the digit texts of other radices read off their bits.

using Bits = std::vector<uint32_t>;  // least significant first

// Takes the decimal in groups of nine digits from the left, with the odd-sized group first: 13
// digits are read as 4 and then 9. For each group the limbs are multiplied by 10^len and the group
// is added. A limb below 2^32 times at most 10^9, plus a carry below 2^32, fits in 64 bits. A
// value of zero gives no limbs at all.
Bits binary_of_decimal(const std::string& dec) {
  Bits limbs;
  size_t first = dec.size() % 9 == 0 ? 9 : dec.size() % 9;
  for (size_t at = 0; at < dec.size(); at = at == 0 ? first : at + 9) {
    size_t len = at == 0 ? first : 9;
    uint64_t carry = std::stoull(dec.substr(at, len));
    uint64_t mul = 1;
    for (size_t i = 0; i < len; i++) mul *= 10;
    for (uint32_t& l : limbs) {
      uint64_t t = l * mul + carry;
      l = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    // For the first group there are no limbs yet, so the group itself arrives here as the lowest
    // limb.
    if (carry) limbs.push_back(static_cast<uint32_t>(carry));
  }
  while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  return limbs;
}

// Reads the digits bit by bit from the lowest end, because an octal digit can straddle two limbs:
// the digit at bit 30 takes bits 30 and 31 of one limb and bit 0 of the next. Ten, binary 1010,
// gives "21000..." in octal, which is trimmed and reversed to "12". An empty list of limbs gives
// an empty text.
std::string digits_of_bits(const Bits& limbs, int bits_per_digit) {
  size_t total = limbs.size() * 32;
  std::string out;
  for (size_t pos = 0; pos < total; pos += bits_per_digit) {
    unsigned d = 0;
    for (int b = 0; b < bits_per_digit && pos + b < total; b++) {
      d |= ((limbs[(pos + b) / 32] >> ((pos + b) % 32)) & 1u) << b;
    }
    out += "0123456789abcdef"[d];
  }
  while (out.size() > 1 && out.back() == '0') out.pop_back();
  return std::string(out.rbegin(), out.rend());
}

// The first digit is never zero, so the text is already in the form to_decimal() must return and
// can be compared as it is.
std::string random_decimal(std::mt19937_64& rng, size_t len) {
  std::string s(1, static_cast<char>('1' + rng() % 9));
  while (s.size() < len) s += static_cast<char>('0' + rng() % 10);
  return s;
}

// Separators at random places and leading zeros, as a literal may carry them.
std::string decorate(std::mt19937_64& rng, const std::string& digits) {
  // Up to two leading zeros. The loop then puts at most one separator after a digit, so separators
  // never stand side by side.
  std::string out(rng() % 3, '0');
  for (char c : digits) {
    out += c;
    if (rng() % 5 == 0) out += '_';
  }
  return out;
}

// The decimal of 2^e, by doubling in base 10^9.
std::string decimal_power_of_two(int e) {
  std::vector<uint32_t> limbs{1};
  for (int i = 0; i < e; i++) {
    uint32_t carry = 0;
    for (uint32_t& l : limbs) {
      // At most 2 * 999999999 + 1, which fits in 32 bits. The carry is therefore 0 or 1.
      uint32_t t = l * 2 + carry;
      carry = t >= 1000000000;
      l = carry ? t - 1000000000 : t;
    }
    if (carry) limbs.push_back(1);
  }
  std::string s = std::to_string(limbs.back());
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    // Every limb but the top one stands for nine digits and needs its zeros back. 2^30 is held as
    // {73741824, 1}; the lower limb becomes "073741824" and the result "1073741824".
    s += std::string(9 - part.size(), '0') + part;
  }
  return s;
}

// The decimal of 2^e - 1: 2^e ends in 2, 4, 8 or 6, never in 0, so only the last digit changes.
std::string decimal_power_of_two_minus_one(int e) {
  std::string s = decimal_power_of_two(e);
  s.back()--;
  return s;
}

TEST(BigInt, SmallValuesInEveryRadix) {
  struct Case {
    std::string_view digits;
    uint8_t radix;
    std::string_view decimal;
  };
  // The groups cover zero in several spellings, separators and letter case, values around 2^64,
  // and decimals that do not fit in 64 bits.
  const Case cases[] = {
      {"0", 10, "0"},
      {"0", 2, "0"},
      {"0", 8, "0"},
      {"0", 16, "0"},
      {"000", 16, "0"},
      {"0_0", 2, "0"},
      {"0_000", 10, "0"},
      {"1", 10, "1"},
      {"1", 2, "1"},
      {"1", 8, "1"},
      {"1", 16, "1"},
      {"1_000_000", 10, "1000000"},
      {"0001_000", 10, "1000"},
      {"007", 8, "7"},
      {"0_7_7", 8, "63"},
      {"10", 8, "8"},
      {"ff", 16, "255"},
      {"FF", 16, "255"},
      {"dead_BEEF", 16, "3735928559"},
      {"0000_0000_0000_0001", 16, "1"},
      {"FFFF_FFFF_FFFF_FFFF", 16, "18446744073709551615"},
      {"10000000000000000", 16, "18446744073709551616"},
      {"1111", 2, "15"},
      {"1_0000_0000", 2, "256"},
      {"777777777777777777777777", 8, "4722366482869645213695"},
      {"123456789012345678901234567890", 10, "123456789012345678901234567890"},
      // Around the base-10^9 limbs of the decimal conversion.
      {"3B9AC9FF", 16, "999999999"},
      {"3B9ACA00", 16, "1000000000"},
      {"3B9ACA01", 16, "1000000001"},
      {"DE0B6B3A763FFFF", 16, "999999999999999999"},
      {"DE0B6B3A7640000", 16, "1000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decimal_of(c.digits, c.radix), c.decimal) << c.digits << " radix " << int(c.radix);
  }
}

TEST(BigInt, SignAndAppending) {
  EXPECT_EQ(decimal_of("12", 10, true), "-12");
  EXPECT_EQ(decimal_of("ff", 16, true), "-255");
  EXPECT_EQ(decimal_of("101", 2, true), "-5");
  // Zero has no sign, however it is written.
  EXPECT_EQ(decimal_of("0", 10, true), "0");
  EXPECT_EQ(decimal_of("0_0", 16, true), "0");
  EXPECT_EQ(decimal_of("000", 8, true), "0");

  std::string out = "x = ";
  BigIntValue v{"ff", 2, 16, false};
  v.write_decimal(out);
  // The second call shows that the text is appended and that writing leaves the value as it was.
  v.write_decimal(out);
  EXPECT_EQ(out, "x = 255255");
  // The length 4 includes the separator. Zero must be recognised through separators and repeated
  // zeros, and a single 1 at the very end must still count.
  EXPECT_TRUE((BigIntValue{"0_00", 4, 16, false}.is_zero()));
  EXPECT_FALSE((BigIntValue{"0_01", 4, 2, false}.is_zero()));
}

TEST(BigInt, PowersOfTwoAndAllOnesAcrossLimbBoundaries) {
  const int exponents[] = {0,    1,    2,    3,    29,   30,   31,   32,   33,    63,
                           64,   65,   95,   96,   97,   127,  128,  129,  1023,  1024,
                           1025, 2047, 2048, 2049, 4095, 4096, 4097, 8191, 16384, 40000};
  for (int e : exponents) {
    std::string bin = "1" + std::string(e, '0');
    // The top digit carries the e % 3 bits left over by the whole octal digits. For e = 31 it is 1
    // << 1, so "2" and ten zeros, which is 2 * 8^10 = 2^31. The hex text does the same with e % 4:
    // "8" and seven zeros.
    std::string oct =
        std::string(1, static_cast<char>('0' + (1 << (e % 3)))) + std::string(e / 3, '0');
    std::string hex = std::string(1, "1248"[e % 4]) + std::string(e / 4, '0');
    std::string expected = decimal_power_of_two(e);
    EXPECT_EQ(decimal_of(bin, 2), expected) << "2^" << e << " binary";
    EXPECT_EQ(decimal_of(oct, 8), expected) << "2^" << e << " octal";
    EXPECT_EQ(decimal_of(hex, 16), expected) << "2^" << e << " hex";
    // 2^0 - 1 would be written with no digits at all, which is no literal.
    if (e == 0) continue;
    std::string ones_expected = decimal_power_of_two_minus_one(e);
    EXPECT_EQ(decimal_of(std::string(e, '1'), 2), ones_expected) << "2^" << e << "-1 binary";
    // All ones fill whole hex digits just when e is a multiple of four: e = 32 gives eight times
    // "f".
    if (e % 4 == 0) {
      EXPECT_EQ(decimal_of(std::string(e / 4, 'f'), 16), ones_expected) << "2^" << e << "-1 hex";
    }
  }
}

TEST(BigInt, RandomValuesAgreeAcrossRadices) {
  std::mt19937_64 rng(20240611);
  std::vector<size_t> lengths;
  // Each length up to 400 occurs once, so every size of the leading nine-digit group is met; the
  // 16 random lengths after that reach 60399 digits.
  for (size_t len = 1; len <= 400; len++) lengths.push_back(len);
  for (int i = 0; i < 16; i++) lengths.push_back(400 + rng() % 60000);
  for (size_t len : lengths) {
    std::string dec = random_decimal(rng, len);
    Bits bits = binary_of_decimal(dec);
    std::string hex = decorate(rng, digits_of_bits(bits, 4));
    std::string oct = decorate(rng, digits_of_bits(bits, 3));
    std::string bin = decorate(rng, digits_of_bits(bits, 1));
    ASSERT_EQ(decimal_of(hex, 16), dec) << len << " digits, hex";
    ASSERT_EQ(decimal_of(oct, 8), dec) << len << " digits, octal";
    ASSERT_EQ(decimal_of(bin, 2), dec) << len << " digits, binary";
    ASSERT_EQ(decimal_of(decorate(rng, dec), 10), dec) << len << " digits, decimal";
  }
}

// Horner's rule with a reduction at each step, so r stays below m and the product stays small for
// the moduli used here. "ff" modulo 10 goes 5, then (5 * 16 + 15) % 10 = 5, as 255 does. Letters
// of both cases work; separators are not skipped, so the text must have none.
uint64_t mod_of_digits(std::string_view digits, unsigned radix, uint64_t m) {
  uint64_t r = 0;
  for (char c : digits) {
    unsigned d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    r = (r * radix + d) % m;
  }
  return r;
}

TEST(BigInt, MegabitValuesKeepResiduesAndLength) {
  // Too large for the simple model: the value is checked through its residues modulo two primes
  // and its number of digits.
  std::mt19937_64 rng(7);
  std::string hex(250000, '0');
  for (char& c : hex) c = "0123456789abcdef"[rng() % 16];
  // A nonzero top digit fixes the length of the number, which the digit count below relies on.
  hex[0] = 'c';
  std::string dec = decimal_of(hex, 16);
  ASSERT_FALSE(dec.empty());
  EXPECT_NE(dec[0], '0');
  // The residue modulo 10^9 is the last nine decimal digits.
  for (uint64_t m : {4294967291ull, 4294967279ull, 1000000000ull}) {
    EXPECT_EQ(mod_of_digits(dec, 10, m), mod_of_digits(hex, 16, m)) << "mod " << m;
  }
  // log10 of the value: the top hex digits, then 4 bits per remaining digit.
  long double top = 0;
  for (int i = 0; i < 15; i++) top = top * 16 + (hex[i] <= '9' ? hex[i] - '0' : hex[i] - 'a' + 10);
  // Fifteen hex digits take 60 bits. Leaving out the rest changes the value by less than one part
  // in 2^59, since the top digit is c.
  long double log10_value = std::log10(top) + (hex.size() - 15) * 4 * std::log10(2.0L);
  // A number with d digits has a logarithm from d - 1 up to but not including d: 1000 gives 3 and
  // has four digits.
  EXPECT_EQ(dec.size(), static_cast<size_t>(std::floor(log10_value)) + 1);
}

}  // namespace
}  // namespace quern
