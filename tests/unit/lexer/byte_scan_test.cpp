#include "lexer/byte_scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace quern {
namespace {

// Every byte value is tested in every lane of a block, and the scanners on runs of every length
// around the block widths; each implementation is compared with a byte-by-byte definition.

bool is_blank(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_word(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

// A text with zero padding after it, as the lexer reads it.
struct Padded {
  explicit Padded(std::string_view text) : bytes(text) { bytes.append(64, '\0'); }
  const char* data() const { return bytes.data(); }
  std::string bytes;
};

template <class Block>
void check_lanes() {
  char buf[32];
  for (int c = 0; c < 256; c++) {
    for (size_t lane = 0; lane < Block::kWidth; lane++) {
      std::memset(buf, 'x', sizeof buf);
      buf[lane] = static_cast<char>(c);
      Block b = Block::load(buf);
      // the bit of the lane: 0x80 in its byte for the word-at-a-time masks, one bit for SSE2
      typename Block::Bits at = Block::kWidth == 8 ? typename Block::Bits(0x80) << (8 * lane)
                                                   : typename Block::Bits(1) << lane;
      auto lane_set = [&](auto mask) { return (mask.bits() & at) != 0; };
      EXPECT_EQ(lane_set(b.eq(static_cast<uint8_t>(c))), true) << c << " lane " << lane;
      EXPECT_EQ(lane_set(b.eq('x')), c == 'x') << c << " lane " << lane;
      EXPECT_EQ(lane_set(lex::blank_bytes(b)), is_blank(static_cast<uint8_t>(c))) << c;
      EXPECT_EQ(lane_set(lex::word_bytes(b)), is_word(static_cast<uint8_t>(c))) << c;
      EXPECT_EQ(lane_set(lex::line_break_bytes(b)), c == '\n' || c == '\r') << c;
      // the other lanes hold 'x', a word byte and no blank
      typename Block::Bits others = Block::kAllLanes & ~at;
      EXPECT_EQ(lex::word_bytes(b).bits() & others, others) << c << " lane " << lane;
      EXPECT_EQ(lex::blank_bytes(b).bits() & others, 0u) << c << " lane " << lane;
      if (c != 0) {
        size_t first = Block::first_byte(b.eq(static_cast<uint8_t>(c)).bits());
        EXPECT_EQ(first, c == 'x' ? 0 : lane) << c << " lane " << lane;
      }
    }
  }
}

template <class Block>
void check_scans() {
  const char fills[] = {' ', '\t', '\n', 'a', '_', '9'};
  const char stops[] = {'\0', '(', '\xE2', '\\', '-', 'b', '\r'};
  for (char fill : fills) {
    for (char stop : stops) {
      for (size_t n = 0; n <= 3 * Block::kWidth + 1; n++) {
        std::string text(n, fill);
        text += stop;
        text += "  tail";
        Padded in(text);
        const char* p = in.data();

        size_t blank_end = 0;
        bool breaks = false;
        while (is_blank(static_cast<uint8_t>(p[blank_end]))) {
          breaks |= p[blank_end] == '\n' || p[blank_end] == '\r';
          blank_end++;
        }
        bool line_break = false;
        EXPECT_EQ(static_cast<size_t>(lex::skip_blanks<Block>(p, line_break) - p), blank_end)
            << int(fill) << " " << int(stop) << " " << n;
        EXPECT_EQ(line_break, breaks) << int(fill) << " " << int(stop) << " " << n;

        size_t word_end = 0;
        while (is_word(static_cast<uint8_t>(p[word_end]))) word_end++;
        EXPECT_EQ(static_cast<size_t>(lex::skip_word_bytes<Block>(p) - p), word_end)
            << int(fill) << " " << int(stop) << " " << n;

        // a stop set of the readers' kind: the stop byte, or the padding
        size_t stop_at = 0;
        while (p[stop_at] != stop && p[stop_at] != 0) stop_at++;
        const char* found = lex::find_first<Block>(
            p, [&](Block b) { return b.eq(static_cast<uint8_t>(stop)) | b.eq(0); });
        EXPECT_EQ(static_cast<size_t>(found - p), stop_at)
            << int(fill) << " " << int(stop) << " " << n;
      }
    }
  }
}

TEST(ByteScan, PortableLanesAreExact) { check_lanes<lex::swar::ByteBlock>(); }
TEST(ByteScan, PortableScansStopAtTheFirstOtherByte) { check_scans<lex::swar::ByteBlock>(); }

#if QN_LEX_HAVE_SSE2
TEST(ByteScan, Sse2LanesAreExact) { check_lanes<lex::sse2::ByteBlock>(); }
TEST(ByteScan, Sse2ScansStopAtTheFirstOtherByte) { check_scans<lex::sse2::ByteBlock>(); }
#endif

}  // namespace
}  // namespace quern
