#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quern {

/// A 64-bit finaliser (the murmur3 one): spreads every input bit over the result.
constexpr uint64_t mix64(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdull;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ull;
  x ^= x >> 33;
  return x;
}

/// A fast non-cryptographic hash of a byte string, for in-memory tables.
inline uint64_t hash_bytes(std::string_view text) {
  const char* p = text.data();
  size_t n = text.size();
  uint64_t h = 0x9e3779b97f4a7c15ull ^ (n * 0x100000001b3ull);
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ mix64(w)) * 0x9e3779b97f4a7c15ull;
    p += 8;
    n -= 8;
  }
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  return mix64(h ^ w ^ (uint64_t(n) << 56));
}

/// A 128-bit value (SipHash output, file ids).
struct Hash128 {
  uint64_t lo = 0;
  uint64_t hi = 0;
  friend bool operator==(Hash128, Hash128) = default;
};

/// Incremental SipHash-2-4 with 128-bit output.
class SipHasher128 {
 public:
  explicit SipHasher128(uint64_t k0 = 0, uint64_t k1 = 0);
  void write(const void* data, size_t size);
  void write_u8(uint8_t b) { write(&b, 1); }
  Hash128 finish() const;

 private:
  void compress(uint64_t m);
  uint64_t v0_, v1_, v2_, v3_;
  uint64_t tail_ = 0;
  size_t ntail_ = 0;
  size_t length_ = 0;
};

/// SipHash-2-4, 128-bit output, of `text` with keys (0, 0).
Hash128 siphash128(std::string_view text);

}  // namespace quern
