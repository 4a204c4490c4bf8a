#include "common/bigint.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "common/assert.h"

namespace quern {

namespace {

// Decimal conversion of binary, octal and hexadecimal digit texts.
//
// The digits are packed into binary limbs (linear for these radices), and the binary number is
// converted by divide and conquer in base 10^9: a number of n limbs is split at h = kSplitUnit *
// 2^k limbs (h < n <= 2h) into high and low parts, both converted, and joined as
// high * (2^32)^h + low, where the powers (2^32)^h are computed once per conversion by repeated
// squaring in base 10^9. Only multiplication and addition in base 10^9 are needed, no division.
// Products use schoolbook multiplication for short operands, Karatsuba for medium ones, and a
// number-theoretic transform over three primes for long ones, which keeps the whole conversion
// at O(n log^2 n): a literal of a megabyte converts in well under a second. Everything is plain
// 32x32->64 bit arithmetic, which 32-bit targets have.

using Limbs = std::vector<uint32_t>;  // least significant first
using View = std::span<const uint32_t>;

constexpr uint32_t kBase = 1000000000;
constexpr int kBaseDigits = 9;

// Below these sizes (in limbs) the simpler method is faster; measured with bench/bigint_bench.
constexpr size_t kSimpleConversionLimbs = 32;  // binary limbs converted one by one
// 29 * 2^k binary limbs make 31.04 * 2^k decimal ones, so that the product of a power and a high
// part, at most 62.08 * 2^k + 2 limbs, fills a transform of length 64 * 2^k; splitting at powers
// of two instead would leave nearly half of every transform empty.
constexpr size_t kSplitUnit = 29;
static_assert(kSimpleConversionLimbs >= kSplitUnit);
constexpr size_t kKaratsubaLimbs = 40;  // shorter operand below it: schoolbook
constexpr size_t kNttLimbs = 300;       // shorter operand from it on: transform
// The transform length is capped so that its buffers stay small and the exact convolution stays
// below the product of the three primes (2^22 * (10^9)^2 < 1.5 * 10^26); longer products are
// split by Karatsuba into pieces that fit.
constexpr size_t kNttMaxLength = size_t(1) << 22;

View trimmed(View v) {
  size_t n = v.size();
  while (n > 0 && v[n - 1] == 0) n--;
  return v.first(n);
}

void trim(Limbs& v) {
  while (!v.empty() && v.back() == 0) v.pop_back();
}

// r[off..] += x. The sum must fit in r.
void add_at(Limbs& r, View x, size_t off) {
  x = trimmed(x);
  uint32_t carry = 0;
  size_t i = 0;
  for (; i < x.size(); i++) {
    QN_ASSERT(off + i < r.size(), "bigint sum overflows its buffer");
    uint32_t s = r[off + i] + x[i] + carry;  // < 2 * 10^9 + 1 < 2^32
    carry = s >= kBase;
    r[off + i] = carry ? s - kBase : s;
  }
  for (size_t j = off + i; carry; j++) {
    QN_ASSERT(j < r.size(), "bigint sum overflows its buffer");
    uint32_t s = r[j] + 1;
    carry = s == kBase;
    r[j] = carry ? 0 : s;
  }
}

// r -= x, where r >= x.
void sub_in_place(Limbs& r, View x) {
  x = trimmed(x);
  uint32_t borrow = 0;
  size_t i = 0;
  for (; i < x.size(); i++) {
    QN_ASSERT(i < r.size(), "bigint difference would be negative");
    uint32_t sub = x[i] + borrow;
    borrow = r[i] < sub;
    r[i] = borrow ? r[i] + kBase - sub : r[i] - sub;
  }
  for (; borrow; i++) {
    QN_ASSERT(i < r.size(), "bigint difference would be negative");
    borrow = r[i] == 0;
    r[i] = borrow ? kBase - 1 : r[i] - 1;
  }
}

Limbs sum(View a, View b) {
  if (a.size() < b.size()) std::swap(a, b);
  Limbs r(a.begin(), a.end());
  r.push_back(0);
  add_at(r, b, 0);
  trim(r);
  return r;
}

// Products are summed in 64-bit columns and carried every kRowsPerCarry rows, which keeps every
// column below 10^9 + 16 * (10^9 - 1)^2 < 2^64 and leaves the inner loop free of divisions.
Limbs mul_schoolbook(View a, View b) {
  constexpr size_t kRowsPerCarry = 16;
  std::vector<uint64_t> acc(a.size() + b.size(), 0);
  auto carry_all = [&] {
    uint64_t carry = 0;
    for (uint64_t& x : acc) {
      uint64_t t = x + carry;
      x = t % kBase;
      carry = t / kBase;
    }
    QN_ASSERT(carry == 0, "product longer than its operands allow");
  };
  for (size_t j = 0; j < b.size(); j++) {
    uint64_t bj = b[j];
    uint64_t* row = acc.data() + j;
    for (size_t i = 0; i < a.size(); i++) row[i] += a[i] * bj;
    if ((j + 1) % kRowsPerCarry == 0) carry_all();
  }
  if (b.size() % kRowsPerCarry != 0) carry_all();
  Limbs r(acc.begin(), acc.end());
  trim(r);
  return r;
}

// ---- Number-theoretic transform ----------------------------------------------------------------

// Arithmetic modulo a prime P < 2^31 in Montgomery form (x is held as x * 2^32 mod P). Only
// 32x32->64 bit products are needed.
template <uint32_t P, uint32_t G>
struct Field {
  static constexpr uint32_t kP = P;
  static constexpr uint32_t kG = G;  // a primitive root
  // -P^-1 mod 2^32, by Newton's iteration (each step doubles the correct low bits).
  static constexpr uint32_t kNegInv = [] {
    uint32_t inv = P;
    for (int i = 0; i < 5; i++) inv *= 2 - P * inv;
    return ~inv + 1;
  }();
  static_assert(static_cast<uint32_t>(P * kNegInv) == 0xFFFFFFFFu);
  static constexpr uint32_t kR2 = static_cast<uint32_t>((uint64_t(1) << 63) % P * 2 % P);  // 2^64

  // t * 2^-32 mod P, for t < P * 2^32.
  static uint32_t reduce(uint64_t t) {
    uint32_t m = static_cast<uint32_t>(t) * kNegInv;
    uint32_t u = static_cast<uint32_t>((t + uint64_t(m) * P) >> 32);
    return u >= P ? u - P : u;
  }
  static uint32_t mul(uint32_t a, uint32_t b) { return reduce(uint64_t(a) * b); }
  static uint32_t add(uint32_t a, uint32_t b) {
    uint32_t s = a + b;
    return s >= P ? s - P : s;
  }
  static uint32_t sub(uint32_t a, uint32_t b) { return a >= b ? a - b : a + P - b; }
  static uint32_t to_mont(uint32_t x) { return mul(x % P, kR2); }
  static uint32_t from_mont(uint32_t x) { return reduce(x); }
  static uint32_t pow(uint32_t base_mont, uint64_t e) {
    uint32_t r = to_mont(1);
    for (; e; e >>= 1) {
      if (e & 1) r = mul(r, base_mont);
      base_mont = mul(base_mont, base_mont);
    }
    return r;
  }
};

using Field1 = Field<2013265921, 31>;  // 15 * 2^27 + 1
using Field2 = Field<469762049, 3>;    // 7 * 2^26 + 1
using Field3 = Field<167772161, 3>;    // 5 * 2^25 + 1

// The twiddles of every stage, grown to the longest transform so far: entry half + j is w^j for
// the primitive (2 * half)-th root w, so a stage reads one contiguous run and one table serves
// every length.
template <class F>
struct Twiddles {
  std::vector<uint32_t> forward, inverse;

  void ensure(size_t n) {
    if (forward.size() >= n) return;
    forward.assign(n, 0);
    inverse.assign(n, 0);
    for (size_t half = 1; half < n; half <<= 1) {
      uint32_t root = F::pow(F::to_mont(F::kG), (F::kP - 1) / (2 * half));
      uint32_t root_inv = F::pow(root, F::kP - 2);
      uint32_t x = F::to_mont(1), y = x;
      for (size_t j = 0; j < half; j++) {
        forward[half + j] = x;
        inverse[half + j] = y;
        x = F::mul(x, root);
        y = F::mul(y, root_inv);
      }
    }
  }
};

// Decimation in frequency: natural order in, bit-reversed order out.
template <class F>
void forward_transform(std::vector<uint32_t>& a, const std::vector<uint32_t>& w) {
  size_t n = a.size();
  for (size_t half = n / 2; half >= 1; half >>= 1) {
    const uint32_t* tw = w.data() + half;
    for (size_t i = 0; i < n; i += 2 * half) {
      uint32_t* x = a.data() + i;
      uint32_t* y = x + half;
      for (size_t j = 0; j < half; j++) {
        uint32_t u = x[j], v = y[j];
        x[j] = F::add(u, v);
        y[j] = F::mul(F::sub(u, v), tw[j]);
      }
    }
  }
}

// Decimation in time with the inverse twiddles: bit-reversed order in, natural order out, not yet
// divided by n.
template <class F>
void inverse_transform(std::vector<uint32_t>& a, const std::vector<uint32_t>& w) {
  size_t n = a.size();
  for (size_t half = 1; half < n; half <<= 1) {
    const uint32_t* tw = w.data() + half;
    for (size_t i = 0; i < n; i += 2 * half) {
      uint32_t* x = a.data() + i;
      uint32_t* y = x + half;
      for (size_t j = 0; j < half; j++) {
        uint32_t u = x[j], v = F::mul(y[j], tw[j]);
        x[j] = F::add(u, v);
        y[j] = F::sub(u, v);
      }
    }
  }
}

// The transforms of one operand modulo the three primes, at length n.
struct Spectrum {
  size_t n = 0;
  std::vector<uint32_t> s1, s2, s3;
};

// What one conversion reuses between its products: the twiddle tables, the powers
// (2^32)^(kSplitUnit * 2^k) in base 10^9 and the spectra of those powers.
struct Context {
  Twiddles<Field1> tw1;
  Twiddles<Field2> tw2;
  Twiddles<Field3> tw3;
  std::vector<Limbs> powers;
  std::vector<std::vector<Spectrum>> power_spectra;  // by k, a few lengths each
};

template <class F>
void spectrum_of(View a, size_t n, Twiddles<F>& tw, std::vector<uint32_t>& out) {
  tw.ensure(n);
  out.assign(n, 0);
  for (size_t i = 0; i < a.size(); i++) out[i] = F::to_mont(a[i]);
  forward_transform<F>(out, tw.forward);
}

Spectrum spectrum(View a, size_t n, Context& ctx) {
  Spectrum s;
  s.n = n;
  spectrum_of<Field1>(a, n, ctx.tw1, s.s1);
  spectrum_of<Field2>(a, n, ctx.tw2, s.s2);
  spectrum_of<Field3>(a, n, ctx.tw3, s.s3);
  return s;
}

// a's spectrum times b's, back to plain residues, in a's buffer.
template <class F>
void pointwise_inverse(std::vector<uint32_t>& a, const std::vector<uint32_t>& b, Twiddles<F>& tw) {
  size_t n = a.size();
  for (size_t i = 0; i < n; i++) a[i] = F::mul(a[i], b[i]);
  inverse_transform<F>(a, tw.inverse);
  // A product with the plain n^-1 both divides by n and leaves Montgomery form.
  uint32_t n_inv = F::from_mont(F::pow(F::to_mont(static_cast<uint32_t>(n % F::kP)), F::kP - 2));
  for (uint32_t& x : a) x = F::mul(x, n_inv);
}

// Inverse of x modulo p, for the constants of the reconstruction.
constexpr uint64_t inverse_mod(uint64_t x, uint64_t p) {
  uint64_t r = 1, e = p - 2;
  x %= p;
  for (; e; e >>= 1) {
    if (e & 1) r = r * x % p;
    x = x * x % p;
  }
  return r;
}

// The product whose operands have `a` and `b` as spectra and `limbs` limbs together.
Limbs product_of_spectra(Spectrum a, const Spectrum& b, size_t limbs, Context& ctx) {
  QN_ASSERT(a.n == b.n, "spectra of different lengths");
  pointwise_inverse<Field1>(a.s1, b.s1, ctx.tw1);
  pointwise_inverse<Field2>(a.s2, b.s2, ctx.tw2);
  pointwise_inverse<Field3>(a.s3, b.s3, ctx.tw3);

  // Garner's reconstruction: x = r1 + p1 * k1 + p1 * p2 * k2, exact because every coefficient
  // is below 2^22 * (10^9)^2 < p1 * p2 * p3. Then x = low + high * 10^9 with both below 2^63.
  constexpr uint64_t p1 = Field1::kP, p2 = Field2::kP, p3 = Field3::kP;
  constexpr uint64_t inv_p1_mod_p2 = inverse_mod(p1, p2);
  constexpr uint64_t inv_p1p2_mod_p3 = inverse_mod(p1 * p2 % p3, p3);
  constexpr uint64_t p1p2 = p1 * p2;
  constexpr uint64_t p1p2_lo = p1p2 % kBase, p1p2_hi = p1p2 / kBase;
  static_assert(p1p2_hi < kBase);

  size_t len = std::min(limbs - 1, a.n);  // coefficients of the convolution
  Limbs r(limbs + 1, 0);
  uint64_t carry = 0;
  uint64_t pending_high = 0;  // the high part of the previous coefficient, worth 10^9 here
  for (size_t i = 0; i < r.size(); i++) {
    uint64_t low = 0, high = 0;
    if (i < len) {
      uint64_t x1 = a.s1[i], x2 = a.s2[i], x3 = a.s3[i];
      uint64_t k1 = (x2 + p2 - x1 % p2) % p2 * inv_p1_mod_p2 % p2;
      uint64_t t = x1 + p1 * k1;  // < p1 * p2
      uint64_t k2 = (x3 + p3 - t % p3) % p3 * inv_p1p2_mod_p3 % p3;
      low = t + k2 * p1p2_lo;  // < p1 * p2 + p3 * 10^9
      high = k2 * p1p2_hi;
    }
    uint64_t acc = low + pending_high + carry;
    r[i] = static_cast<uint32_t>(acc % kBase);
    carry = acc / kBase;
    pending_high = high;
  }
  QN_ASSERT(carry == 0 && pending_high == 0, "product longer than its operands allow");
  trim(r);
  return r;
}

size_t transform_length(size_t limbs) {
  size_t n = 1;
  while (n < limbs - 1) n <<= 1;
  return n;
}

Limbs mul_ntt(View a, View b, Context& ctx) {
  size_t n = transform_length(a.size() + b.size());
  Spectrum sa = spectrum(a, n, ctx);
  if (a.data() == b.data() && a.size() == b.size()) {  // a square
    Spectrum sb = sa;
    return product_of_spectra(std::move(sa), sb, a.size() + b.size(), ctx);
  }
  return product_of_spectra(std::move(sa), spectrum(b, n, ctx), a.size() + b.size(), ctx);
}

// ---- Multiplication ----------------------------------------------------------------------------

Limbs mul(View a, View b, Context& ctx) {
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() < b.size()) std::swap(a, b);
  if (b.empty()) return {};
  if (b.size() < kKaratsubaLimbs) return mul_schoolbook(a, b);

  // A much longer a is cut into pieces as long as b.
  if (a.size() >= 2 * b.size()) {
    Limbs r(a.size() + b.size(), 0);
    for (size_t off = 0; off < a.size(); off += b.size()) {
      Limbs part = mul(a.subspan(off, std::min(b.size(), a.size() - off)), b, ctx);
      add_at(r, part, off);
    }
    trim(r);
    return r;
  }
  if (b.size() >= kNttLimbs && a.size() + b.size() <= kNttMaxLength) return mul_ntt(a, b, ctx);

  // Karatsuba: with a = a1 * B^m + a0 and b = b1 * B^m + b0,
  // a * b = z2 * B^2m + (z1 - z2 - z0) * B^m + z0 where z1 = (a0 + a1)(b0 + b1).
  // Here b.size() > a.size() / 2 >= m, so b1 is not empty.
  size_t m = a.size() / 2;
  View a0 = a.first(m), a1 = a.subspan(m);
  View b0 = b.first(m), b1 = b.subspan(m);
  Limbs z0 = mul(a0, b0, ctx);
  Limbs z2 = mul(a1, b1, ctx);
  Limbs z1 = mul(sum(a0, a1), sum(b0, b1), ctx);
  sub_in_place(z1, z0);
  sub_in_place(z1, z2);
  Limbs r(a.size() + b.size() + 1, 0);
  add_at(r, z0, 0);
  add_at(r, z1, m);
  add_at(r, z2, 2 * m);
  trim(r);
  return r;
}

// ---- Binary to base 10^9 -----------------------------------------------------------------------

Limbs to_base_1e9_simple(View bin);

// (2^32)^(kSplitUnit * 2^k) in base 10^9, by repeated squaring on first use.
const Limbs& power(size_t k, Context& ctx) {
  if (ctx.powers.empty()) {
    Limbs one_at_unit(kSplitUnit + 1, 0);
    one_at_unit[kSplitUnit] = 1;
    ctx.powers.push_back(to_base_1e9_simple(one_at_unit));
  }
  while (ctx.powers.size() <= k) {
    const Limbs& last = ctx.powers.back();
    Limbs next = mul(last, last, ctx);
    ctx.powers.push_back(std::move(next));
  }
  return ctx.powers[k];
}

// a * (2^32)^(kSplitUnit * 2^k). Every product of one level of the conversion has the same power as
// one operand, so its spectrum is computed once per length and kept.
Limbs mul_by_power(View a, size_t k, Context& ctx) {
  const Limbs& p = power(k, ctx);
  a = trimmed(a);
  size_t limbs = a.size() + p.size();
  if (a.size() < kNttLimbs || limbs > kNttMaxLength) return mul(a, p, ctx);
  size_t n = transform_length(limbs);
  if (ctx.power_spectra.size() <= k) ctx.power_spectra.resize(k + 1);
  std::vector<Spectrum>& cached = ctx.power_spectra[k];
  auto it = std::find_if(cached.begin(), cached.end(), [n](const Spectrum& s) { return s.n == n; });
  if (it == cached.end()) {
    cached.push_back(spectrum(p, n, ctx));
    it = cached.end() - 1;
  }
  return product_of_spectra(spectrum(a, n, ctx), *it, limbs, ctx);
}

Limbs to_base_1e9_simple(View bin) {
  Limbs dec;
  for (size_t i = bin.size(); i-- > 0;) {
    uint64_t carry = bin[i];
    for (uint32_t& d : dec) {
      uint64_t t = (uint64_t(d) << 32) + carry;  // < 10^9 * 2^32 + 2^32 * 10 < 2^64
      d = static_cast<uint32_t>(t % kBase);
      carry = t / kBase;
    }
    while (carry) {
      dec.push_back(static_cast<uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }
  return dec;
}

// The recursion halves the number at every level, so its depth is at most 32.
Limbs to_base_1e9(View bin, Context& ctx) {
  bin = trimmed(bin);
  if (bin.size() <= kSimpleConversionLimbs) return to_base_1e9_simple(bin);
  size_t k = 0;
  while ((kSplitUnit << (k + 1)) < bin.size()) k++;
  size_t h = kSplitUnit << k;  // h < n <= 2h
  Limbs high = to_base_1e9(bin.subspan(h), ctx);
  Limbs low = to_base_1e9(bin.first(h), ctx);
  Limbs r = mul_by_power(high, k, ctx);
  r.resize(std::max(r.size(), low.size()) + 1, 0);
  add_at(r, low, 0);
  trim(r);
  return r;
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The digits of a power-of-two radix packed into 32-bit limbs, least significant first.
// Characters that are not digits of the radix ("_") are skipped.
Limbs pack_binary(std::string_view digits, int bits_per_digit, int radix) {
  Limbs limbs;
  limbs.reserve((digits.size() / 32 + 1) * bits_per_digit);
  uint64_t acc = 0;
  int acc_bits = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    int d = digit_value(digits[i]);
    if (d < 0 || d >= radix) continue;
    acc |= uint64_t(d) << acc_bits;
    acc_bits += bits_per_digit;
    if (acc_bits >= 32) {
      limbs.push_back(static_cast<uint32_t>(acc));
      acc >>= 32;
      acc_bits -= 32;
    }
  }
  if (acc_bits > 0) limbs.push_back(static_cast<uint32_t>(acc));
  trim(limbs);
  return limbs;
}

void append_limbs(const Limbs& dec, std::string& out) {
  // The most significant limb without leading zeros, every other one as nine digits.
  char top[kBaseDigits];
  int top_len = 0;
  for (uint32_t v = dec.back(); v; v /= 10) top[top_len++] = static_cast<char>('0' + v % 10);
  size_t at = out.size();
  out.resize(at + top_len + (dec.size() - 1) * kBaseDigits);
  char* p = out.data() + at;
  while (top_len > 0) *p++ = top[--top_len];
  for (size_t i = dec.size() - 1; i-- > 0;) {
    uint32_t v = dec[i];
    for (int j = kBaseDigits - 1; j >= 0; j--) {
      p[j] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    p += kBaseDigits;
  }
}

}  // namespace

bool BigIntValue::is_zero() const {
  for (char c : digit_text()) {
    if (c != '0' && c != '_') return false;
  }
  return true;
}

void BigIntValue::write_decimal(std::string& out) const {
  if (is_zero()) {
    out += '0';
    return;
  }
  if (radix == 10) {
    if (negative) out += '-';
    bool leading = true;
    for (char c : digit_text()) {
      if (c == '_' || (leading && c == '0')) continue;
      leading = false;
      out += c;
    }
    return;
  }
  QN_ASSERT(radix == 2 || radix == 8 || radix == 16, "BigInt radix is 2, 8, 10 or 16");
  int bits = radix == 2 ? 1 : radix == 8 ? 3 : 4;
  Limbs bin = pack_binary(digit_text(), bits, radix);
  if (bin.empty()) {  // no digit of the radix at all
    out += '0';
    return;
  }
  if (negative) out += '-';
  Context ctx;
  Limbs dec = to_base_1e9(bin, ctx);
  append_limbs(dec, out);
}

}  // namespace quern
