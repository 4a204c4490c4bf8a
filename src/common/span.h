#pragma once

#include <cstdint>
#include <string>

namespace quern {

/// A byte position in a source map's address space. 0 never names a character: the first file
/// of a map starts at 1.
using SourcePos = uint32_t;
static_assert(sizeof(SourcePos) == 4, "positions are 32-bit on every target");

/// A half-open range of source positions [lo, hi). (0, 0) marks a node with no text of its own.
struct Span {
  SourcePos lo = 0;
  SourcePos hi = 0;

  friend bool operator==(Span, Span) = default;
};

/// Joins two positions into a span, the smaller one becoming lo.
inline Span span_between(SourcePos a, SourcePos b) { return a <= b ? Span{a, b} : Span{b, a}; }

/// The mark held in the `ctxt` field of some nodes; only stored, copied and rendered.
struct ContextMark {
  uint32_t value = 0;

  friend bool operator==(ContextMark, ContextMark) = default;
};

/// Appends "lo..hi".
void span_debug_fmt(Span span, std::string& out);

/// Appends "#" and the mark.
void ctxt_debug_fmt(ContextMark mark, std::string& out);

}  // namespace quern
