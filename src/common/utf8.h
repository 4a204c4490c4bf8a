#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quern {

/// An owned byte text followed by kPadding zero bytes, so that readers may look a few bytes past
/// its end without bound checks.
class PaddedText {
 public:
  static constexpr size_t kPadding = 32;

  PaddedText() = default;
  /// A copy of `text`.
  explicit PaddedText(std::string_view text);
  /// Uninitialised storage for `size` bytes (the padding is zeroed).
  static PaddedText with_size(size_t size);

  const char* data() const { return data_ ? data_.get() : kZeros; }
  char* mutable_data() { return data_.get(); }
  size_t size() const { return size_; }
  std::string_view view() const { return {data(), size_}; }
  /// Shortens the text to `size` bytes and zeroes the padding after it.
  void truncate(size_t size);

 private:
  struct Free {
    void operator()(char* p) const;
  };
  static const char kZeros[kPadding];
  std::unique_ptr<char[], Free> data_;
  size_t size_ = 0;
};

/// Decodes `bytes` as UTF-8, replacing each maximal invalid subpart by U+FFFD (the Unicode
/// substitution rule), into `out`. Returns false, leaving `out` empty, when the decoded text
/// would be longer than `max_size` bytes.
bool decode_utf8_lossy(const uint8_t* bytes, size_t size, PaddedText& out, size_t max_size);

/// True when `bytes` are well-formed UTF-8.
bool is_valid_utf8(const uint8_t* bytes, size_t size);

/// Decodes one code point of generalised UTF-8 (WTF-8) at `p`, which must be well formed and end
/// before `end`; stores its byte length in `len`.
uint32_t decode_code_point(const char* p, const char* end, size_t* len);

/// Appends `cp` (any value up to U+10FFFF, surrogates included) in generalised UTF-8.
void append_utf8(std::string& out, uint32_t cp);

/// Appends `cp` in WTF-8: a low surrogate that directly follows a high surrogate replaces it by
/// the supplementary character the pair encodes; an unpaired surrogate stays as its three bytes.
void append_wtf8(std::string& out, uint32_t cp);

/// Byte length of the UTF-8 encoding of `cp`.
inline size_t utf8_length(uint32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

}  // namespace quern
