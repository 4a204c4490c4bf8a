/*
 * Implements SipHash-2-4 with a 128-bit result. Input bytes are packed into 64-bit words, each
 * full word is mixed into four state words, and the leftover bytes are folded in together with the
 * length at the end.
 */
#include "common/hash.h"

namespace quern {

namespace {

constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

inline void sip_round(uint64_t& v0, uint64_t& v1, uint64_t& v2, uint64_t& v3) {
  v0 += v1;
  v1 = rotl(v1, 13);
  v1 ^= v0;
  v0 = rotl(v0, 32);
  v2 += v3;
  v3 = rotl(v3, 16);
  v3 ^= v2;
  v0 += v3;
  v3 = rotl(v3, 21);
  v3 ^= v0;
  v2 += v1;
  v1 = rotl(v1, 17);
  v1 ^= v2;
  v2 = rotl(v2, 32);
}

}  // namespace

SipHasher128::SipHasher128(uint64_t k0, uint64_t k1)
    : v0_(k0 ^ 0x736f6d6570736575ull),
      v1_(k1 ^ 0x646f72616e646f6dull ^ 0xee),  // the 128-bit output variant
      v2_(k0 ^ 0x6c7967656e657261ull),
      v3_(k1 ^ 0x7465646279746573ull) {}

void SipHasher128::compress(uint64_t m) {
  v3_ ^= m;
  sip_round(v0_, v1_, v2_, v3_);
  sip_round(v0_, v1_, v2_, v3_);
  v0_ ^= m;
}

void SipHasher128::write(const void* data, size_t size) {
  auto p = static_cast<const uint8_t*>(data);
  length_ += size;
  for (size_t i = 0; i < size; i++) {
    // Bytes fill the word from the low end, and a partial word is kept between calls, so splitting
    // the input differently does not change the hash.
    tail_ |= uint64_t(p[i]) << (8 * ntail_);
    if (++ntail_ == 8) {
      compress(tail_);
      tail_ = 0;
      ntail_ = 0;
    }
  }
}

Hash128 SipHasher128::finish() const {
  // Finishing works on a copy, so the hasher can still take more input afterwards.
  SipHasher128 s = *this;
  // At most seven bytes are pending, which leaves the top byte free for the length modulo 256.
  s.compress((uint64_t(s.length_ & 0xff) << 56) | s.tail_);
  s.v2_ ^= 0xee;
  for (int i = 0; i < 4; i++) sip_round(s.v0_, s.v1_, s.v2_, s.v3_);
  Hash128 out;
  out.lo = s.v0_ ^ s.v1_ ^ s.v2_ ^ s.v3_;
  s.v1_ ^= 0xdd;
  for (int i = 0; i < 4; i++) sip_round(s.v0_, s.v1_, s.v2_, s.v3_);
  out.hi = s.v0_ ^ s.v1_ ^ s.v2_ ^ s.v3_;
  return out;
}

Hash128 siphash128(std::string_view text) {
  SipHasher128 h;
  h.write(text.data(), text.size());
  return h.finish();
}

}  // namespace quern
