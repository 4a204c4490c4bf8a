#include "common/utf8.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "common/assert.h"

namespace quern {

const char PaddedText::kZeros[PaddedText::kPadding] = {};

void PaddedText::Free::operator()(char* p) const { std::free(p); }

PaddedText PaddedText::with_size(size_t size) {
  PaddedText t;
  if (size + kPadding < size) panic("out of memory");
  char* p = static_cast<char*>(std::malloc(size + kPadding));
  if (p == nullptr) panic("out of memory");
  std::memset(p + size, 0, kPadding);
  t.data_.reset(p);
  t.size_ = size;
  return t;
}

PaddedText::PaddedText(std::string_view text) {
  if (text.empty()) return;
  *this = with_size(text.size());
  std::memcpy(data_.get(), text.data(), text.size());
}

void PaddedText::truncate(size_t size) {
  if (size >= size_) return;
  size_ = size;
  std::memset(data_.get() + size, 0, kPadding);
}

namespace {

// Length of the well-formed sequence starting at p (1 to 4), or 0 when the bytes there are an
// invalid subpart, whose length is then stored in `bad` (1 to 3).
inline size_t sequence_length(const uint8_t* p, const uint8_t* end, size_t* bad) {
  uint8_t b0 = p[0];
  size_t n;
  uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    *bad = 1;
    return 0;
  }
  size_t avail = static_cast<size_t>(end - p);
  for (size_t i = 1; i < n; i++) {
    uint8_t lo_i = i == 1 ? lo : 0x80, hi_i = i == 1 ? hi : 0xBF;
    if (i >= avail || p[i] < lo_i || p[i] > hi_i) {
      *bad = i;
      return 0;
    }
  }
  return n;
}

inline bool all_ascii8(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ull) == 0;
}

// Copies the `size` bytes at `p` to `out` and checks in the same pass that they are well-formed
// UTF-8: a block of sixteen bytes is copied whole, and only a block that holds a non-ASCII byte
// is looked at a sequence at a time, from that byte on. False at the first ill-formed sequence,
// with `out` partly written.
bool copy_if_valid_utf8(const uint8_t* p, size_t size, char* out) {
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint8_t* end = p + size;
  // The sequences from `q` on, up to `upto` or just past it (a sequence may run past a block);
  // the new `q`, or null at an ill-formed sequence.
  auto check_sequences = [end](const uint8_t* q, const uint8_t* upto) -> const uint8_t* {
    while (q < upto) {
      if (*q < 0x80) {
        q++;
        continue;
      }
      size_t bad;
      size_t n = sequence_length(q, end, &bad);
      if (n == 0) return nullptr;
      q += n;
    }
    return q;
  };
  while (end - p >= 16) {
    std::memcpy(out, p, 16);
    uint64_t lo, hi;
    std::memcpy(&lo, p, 8);
    std::memcpy(&hi, p + 8, 8);
    lo &= kHigh;
    hi &= kHigh;
    if ((lo | hi) == 0) {
      out += 16;
      p += 16;
      continue;
    }
    size_t first = lo != 0 ? std::countr_zero(lo) / 8 : 8 + std::countr_zero(hi) / 8;
    const uint8_t* q = check_sequences(p + first, p + 16);
    if (q == nullptr) return false;
    // the bytes of a sequence that runs past the block
    std::memcpy(out + 16, p + 16, static_cast<size_t>(q - (p + 16)));
    out += q - p;
    p = q;
  }
  if (check_sequences(p, end) == nullptr) return false;
  std::memcpy(out, p, static_cast<size_t>(end - p));
  return true;
}

}  // namespace

bool is_valid_utf8(const uint8_t* bytes, size_t size) {
  const uint8_t* p = bytes;
  const uint8_t* end = bytes + size;
  while (p < end) {
    if (end - p >= 8 && all_ascii8(p)) {
      p += 8;
      continue;
    }
    if (*p < 0x80) {
      p++;
      continue;
    }
    size_t bad;
    size_t n = sequence_length(p, end, &bad);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

bool decode_utf8_lossy(const uint8_t* bytes, size_t size, PaddedText& out, size_t max_size) {
  out = PaddedText();
  // An invalid subpart of one to three bytes becomes the three bytes of U+FFFD, so the decoded
  // text is never shorter than the input.
  if (size > max_size) return false;
  if (size == 0) return true;
  {
    // The common case, well-formed input, in one pass that copies as it checks.
    PaddedText text = PaddedText::with_size(size);
    if (copy_if_valid_utf8(bytes, size, text.mutable_data())) {
      out = std::move(text);
      return true;
    }
  }
  // Each invalid subpart of up to three bytes becomes the three bytes of U+FFFD, so the text at
  // most triples; measure first so that the output is allocated once.
  size_t out_size = 0;
  const uint8_t* end = bytes + size;
  for (const uint8_t* p = bytes; p < end;) {
    if (*p < 0x80) {
      p++;
      out_size++;
      continue;
    }
    size_t bad = 0;
    size_t n = sequence_length(p, end, &bad);
    out_size += n ? n : 3;
    p += n ? n : bad;
    if (out_size > max_size) return false;
  }
  if (out_size > max_size) return false;
  PaddedText text = PaddedText::with_size(out_size);
  char* o = text.mutable_data();
  for (const uint8_t* p = bytes; p < end;) {
    if (*p < 0x80) {
      *o++ = static_cast<char>(*p++);
      continue;
    }
    size_t bad = 0;
    size_t n = sequence_length(p, end, &bad);
    if (n) {
      std::memcpy(o, p, n);
      o += n;
      p += n;
    } else {
      std::memcpy(o, "\xEF\xBF\xBD", 3);
      o += 3;
      p += bad;
    }
  }
  out = std::move(text);
  return true;
}

uint32_t decode_code_point(const char* s, const char* end, size_t* len) {
  auto p = reinterpret_cast<const uint8_t*>(s);
  size_t avail = static_cast<size_t>(end - s);
  uint8_t b0 = p[0];
  if (b0 < 0x80 || avail < 2) {
    *len = 1;
    return b0 < 0x80 ? b0 : 0xFFFD;
  }
  if (b0 < 0xE0) {
    *len = 2;
    return ((b0 & 0x1Fu) << 6) | (p[1] & 0x3Fu);
  }
  if (b0 < 0xF0 || avail < 4) {
    if (avail < 3) {
      *len = avail;
      return 0xFFFD;
    }
    *len = 3;
    return ((b0 & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  }
  *len = 4;
  return ((b0 & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
}

void append_utf8(std::string& out, uint32_t cp) {
  char buf[4];
  size_t n;
  if (cp < 0x80) {
    buf[0] = static_cast<char>(cp);
    n = 1;
  } else if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (cp >> 6));
    buf[1] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    buf[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (cp >> 18));
    buf[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = static_cast<char>(0x80 | (cp & 0x3F));
    n = 4;
  }
  out.append(buf, n);
}

void append_wtf8(std::string& out, uint32_t cp) {
  if (cp >= 0xDC00 && cp <= 0xDFFF && out.size() >= 3) {
    auto* tail = reinterpret_cast<const uint8_t*>(out.data() + out.size() - 3);
    if (tail[0] == 0xED && tail[1] >= 0xA0 && tail[1] <= 0xAF) {
      uint32_t high = 0xD000u | ((tail[1] & 0x3Fu) << 6) | (tail[2] & 0x3Fu);
      out.resize(out.size() - 3);
      append_utf8(out, 0x10000 + ((high - 0xD800) << 10) + (cp - 0xDC00));
      return;
    }
  }
  append_utf8(out, cp);
}

}  // namespace quern
