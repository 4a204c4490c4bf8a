/*
 * Renders numbers, spans, characters, strings and doubles as text, always by appending to the
 * string the caller passes in, so pieces can be chained without temporaries. Strings and
 * characters share one escaping routine that is told which quote to escape. Doubles first pass a
 * filter for NaN, infinity and the sign, and are then reduced to their shortest digits plus an
 * exponent, from which either the exponent or the positional form is laid out.
 */
#include "common/debug_fmt.h"

#include <charconv>
#include <cmath>

#include "common/span.h"
#include "common/unicode.h"
#include "common/utf8.h"

namespace quern {

void debug_uint(uint64_t value, std::string& out) {
  // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error code
  // is not checked.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void span_debug_fmt(Span span, std::string& out) {
  debug_uint(span.lo, out);
  out += "..";
  debug_uint(span.hi, out);
}

void ctxt_debug_fmt(ContextMark mark, std::string& out) {
  out += '#';
  debug_uint(mark.value, out);
}

namespace {

void append_hex_escape(uint32_t cp, std::string& out) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, cp, 16);
  out += "\\u{";
  out.append(buf, r.ptr);
  out += '}';
}

// One character of a quoted rendering; `quote` is the delimiter that must be escaped.
void append_escaped(uint32_t cp, char quote, std::string& out) {
  switch (cp) {
    case 0:
      out += "\\0";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\\':
      out += "\\\\";
      return;
    default:
      break;
  }
  // Only the active delimiter is escaped: debug_str passes the double quote, so an apostrophe
  // inside a string stays bare, and debug_char does the reverse.
  if (cp == static_cast<uint32_t>(quote)) {
    out += '\\';
    out += quote;
    return;
  }
  if (cp < 0x80) {
    if (cp < 0x20 || cp == 0x7F) {
      append_hex_escape(cp, out);
    } else {
      out += static_cast<char>(cp);
    }
    return;
  }
  if ((cp > 0x2FF && is_grapheme_extend(cp)) || !is_printable(cp)) {
    append_hex_escape(cp, out);
    return;
  }
  append_utf8(out, cp);
}

}  // namespace

void debug_str(std::string_view text, std::string& out) {
  out += '"';
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    // Runs of plain printable ASCII are copied as they are.
    const char* run = p;
    while (p < end && static_cast<unsigned char>(*p) >= 0x20 &&
           static_cast<unsigned char>(*p) < 0x7F && *p != '"' && *p != '\\') {
      p++;
    }
    out.append(run, p);
    if (p == end) break;
    size_t len;
    // The decoder reports a length of at least 1 that stays within `end`, so the loop advances
    // even on a truncated sequence.
    uint32_t cp = decode_code_point(p, end, &len);
    append_escaped(cp, '"', out);
    p += len;
  }
  out += '"';
}

void debug_char(uint32_t cp, std::string& out) {
  out += '\'';
  append_escaped(cp, '\'', out);
  out += '\'';
}

void debug_literal(std::string_view wtf8, std::string& out) {
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(wtf8.data());
  const auto* end = p + wtf8.size();
  const auto* run = p;
  while (p < end) {
    if (p[0] == 0xED && end - p >= 3 && p[1] >= 0xA0 && p[1] <= 0xBF) {
      out.append(reinterpret_cast<const char*>(run), reinterpret_cast<const char*>(p));
      uint32_t cp = 0xD000u | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\u{";
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
      out += '}';
      p += 3;
      run = p;
    } else {
      p++;
    }
  }
  out.append(reinterpret_cast<const char*>(run), reinterpret_cast<const char*>(end));
  out += '"';
}

namespace {

// The shortest digits that read back as |value| (finite, non-zero) and the decimal exponent of
// the first digit: value = 0.d1d2d3... * 10^(exp + 1).
struct ShortestDigits {
  char digits[24];
  int count;
  int exp;
};

// Without a precision, to_chars yields the fewest digits that round-trip: 1234.5 becomes
// "1.2345e+03", stored as digits 12345, count 5 and exp 3.
ShortestDigits shortest_digits(double value) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  ShortestDigits d{};
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; p++) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  // from_chars accepts a minus sign but not a plus, so a plus has to be stepped over.
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, d.exp);
  return d;
}

// Positional form of |value| from its shortest digits; `min_fraction` is 1 for the debug form
// (integral values end in ".0") and 0 for the display form.
void append_positional(const ShortestDigits& d, int min_fraction, std::string& out) {
  if (d.exp < 0) {
    out += "0.";
    // For 0.00012 exp is -4, so three zeros go between the point and the digits 12.
    out.append(static_cast<size_t>(-d.exp - 1), '0');
    out.append(d.digits, static_cast<size_t>(d.count));
    return;
  }
  int int_digits = d.exp + 1;
  // The digits end at or before the decimal point: 1200 has digits 12 and four integer places, so
  // two zeros are added.
  if (d.count <= int_digits) {
    out.append(d.digits, static_cast<size_t>(d.count));
    out.append(static_cast<size_t>(int_digits - d.count), '0');
    if (min_fraction) out += ".0";
    return;
  }
  out.append(d.digits, static_cast<size_t>(int_digits));
  out += '.';
  out.append(d.digits + int_digits, static_cast<size_t>(d.count - int_digits));
}

// Returns true when the value is fully written. On false a minus sign may already be in `out`, so
// callers must add the magnitude only. NaN is tested first and so never gets a sign.
bool append_special(double value, std::string& out) {
  if (std::isnan(value)) {
    out += "NaN";
    return true;
  }
  if (std::signbit(value)) out += '-';
  if (std::isinf(value)) {
    out += "inf";
    return true;
  }
  return false;
}

}  // namespace

void debug_f64(double value, std::string& out) {
  if (append_special(value, out)) return;
  // Zero would otherwise meet the test for small magnitudes below and come out as "0e0". Negative
  // zero gives "-0.0", its sign being written already.
  if (value == 0) {
    out += "0.0";
    return;
  }
  double mag = std::fabs(value);
  ShortestDigits d = shortest_digits(value);
  if (mag >= 1e16 || mag < 1e-4) {
    out += d.digits[0];
    if (d.count > 1) {
      out += '.';
      out.append(d.digits + 1, static_cast<size_t>(d.count - 1));
    }
    out += 'e';
    char buf[8];
    auto r = std::to_chars(buf, buf + sizeof buf, d.exp);
    out.append(buf, r.ptr);
    return;
  }
  append_positional(d, 1, out);
}

void display_f64(double value, std::string& out) {
  if (append_special(value, out)) return;
  if (value == 0) {
    out += '0';
    return;
  }
  append_positional(shortest_digits(value), 0, out);
}

}  // namespace quern
