// The small facilities: arena, hashes, results and Unicode classes.
#include <gtest/gtest.h>

#include "common/arena.h"
#include "common/hash.h"
#include "common/result.h"
#include "common/unicode.h"

namespace quern {
namespace {

TEST(Arena, AlignmentLargeRequestsAndCopies) {
  Arena arena(256);
  std::vector<void*> ptrs;
  for (size_t align : {1, 2, 4, 8, 16}) {
    for (int i = 0; i < 100; i++) {
      void* p = arena.alloc(static_cast<size_t>(i % 7 + 1), align);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % align, 0u);
      ptrs.push_back(p);
    }
  }
  // A request far larger than a chunk gets its own and leaves the current chunk in use.
  char* big = static_cast<char*>(arena.alloc(1 << 20, 8));
  std::memset(big, 0x5A, 1 << 20);
  int* after = arena.make<int>(42);
  EXPECT_EQ(*after, 42);
  std::string_view copy = arena.copy("hello");
  EXPECT_EQ(copy, "hello");
  EXPECT_GE(arena.bytes_reserved(), size_t(1 << 20));
}

TEST(SipHash128, ReferenceVectors) {
  // The reference implementation's 128-bit vectors, key 00 01 .. 0f, messages 00 01 .. (n-1).
  SipHasher128 h(0x0706050403020100ull, 0x0f0e0d0c0b0a0908ull);
  Hash128 empty = h.finish();
  EXPECT_EQ(empty.lo, 0xe6a825ba047f81a3ull);
  EXPECT_EQ(empty.hi, 0x930255c71472f66dull);
  uint8_t b = 0;
  h.write(&b, 1);
  Hash128 one = h.finish();
  EXPECT_EQ(one.lo, 0x44af996bd8c187dall);
  EXPECT_EQ(one.hi, 0x45fc229b11597634ull);
  // Feeding in pieces gives the same hash as feeding at once.
  SipHasher128 a, c;
  a.write("hello, ", 7);
  a.write("world", 5);
  c.write("hello, world", 12);
  EXPECT_EQ(a.finish(), c.finish());
}

Result<int> half(int x) {
  if (x % 2) return fail(reinterpret_cast<Error*>(uintptr_t(8)));
  return x / 2;
}

Result<int> quarter(int x) {
  int h = QN_TRY(half(x));
  return QN_TRY(half(h));
}

TEST(Result, TryPassesFailuresUp) {
  Result<int> ok = quarter(8);
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(ok.value(), 2);
  Result<int> bad = quarter(6);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), reinterpret_cast<Error*>(uintptr_t(8)));
}

TEST(Unicode, ClassesOfVersion16) {
  EXPECT_TRUE(is_id_start(0xE9));
  EXPECT_FALSE(is_id_start('1' + 0x0660 - '0'));  // ARABIC-INDIC DIGIT ONE
  EXPECT_TRUE(is_id_continue(0x0661));
  // New in Unicode 16.0: Garay letters, Tulu-Tigalari, the Kawi-era additions.
  EXPECT_TRUE(is_id_start(0x10D50));     // GARAY CAPITAL LETTER A
  EXPECT_TRUE(is_id_start(0x11380));     // TULU-TIGALARI LETTER A
  EXPECT_TRUE(is_id_continue(0x10D40));  // GARAY DIGIT ZERO
  EXPECT_FALSE(is_id_start(0x10D40));
  // ID_Continue reaches beyond the last ID_Start: variation selectors supplement.
  EXPECT_TRUE(is_id_continue(0xE0100));
  EXPECT_TRUE(is_id_continue(0xE01EF));
  EXPECT_FALSE(is_id_continue(0xE01F0));
  EXPECT_FALSE(is_id_start(0xE0100));
  EXPECT_TRUE(is_white_space(0x00A0));
  EXPECT_TRUE(is_white_space(0x3000));
  EXPECT_FALSE(is_white_space(0xFEFF));
  EXPECT_TRUE(is_grapheme_extend(0x301));
  EXPECT_TRUE(is_printable(' '));
  EXPECT_FALSE(is_printable(0xA0));
  EXPECT_FALSE(is_printable(0xFFFF));
  EXPECT_TRUE(is_printable(0x10D50));
}

}  // namespace
}  // namespace quern
