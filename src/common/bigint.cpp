#include "common/bigint.h"

#include <vector>

namespace quern {

namespace {

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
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
  if (negative) out += '-';
  if (radix == 10) {
    bool leading = true;
    for (char c : digit_text()) {
      if (c == '_' || (leading && c == '0')) continue;
      leading = false;
      out += c;
    }
    return;
  }
  // Limbs of 10^9, least significant first; each step multiplies by the radix and adds a digit.
  constexpr uint32_t kBase = 1000000000;
  std::vector<uint32_t> limbs;
  for (char c : digit_text()) {
    int d = digit_value(c);
    if (d < 0) continue;
    uint64_t carry = static_cast<uint64_t>(d);
    for (uint32_t& limb : limbs) {
      uint64_t v = uint64_t(limb) * radix + carry;
      limb = static_cast<uint32_t>(v % kBase);
      carry = v / kBase;
    }
    if (carry) limbs.push_back(static_cast<uint32_t>(carry));
  }
  std::string top = std::to_string(limbs.back());
  out += top;
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    out.append(9 - part.size(), '0');
    out += part;
  }
}

}  // namespace quern
