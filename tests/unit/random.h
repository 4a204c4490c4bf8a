#pragma once

#include <cstdint>

namespace quern::testing_support {

/// A fixed-seed xorshift generator: random-looking cases that are the same on every run.
class Xorshift {
 public:
  explicit Xorshift(uint64_t seed) : state_(seed) {}
  uint64_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  uint64_t state_;
};

}  // namespace quern::testing_support
