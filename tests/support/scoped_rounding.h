// SPDX-License-Identifier: MIT
// A floating-point rounding mode for one scope, for tests that run code under
// every mode a caller may have set.
#pragma once

#include <cfenv>

// Sets a rounding mode for one scope and restores the one before.
class ScopedRounding {
 public:
  explicit ScopedRounding(int mode) : saved_(std::fegetround()) { std::fesetround(mode); }
  ~ScopedRounding() { std::fesetround(saved_); }
  ScopedRounding(const ScopedRounding&) = delete;
  ScopedRounding& operator=(const ScopedRounding&) = delete;

 private:
  int saved_;
};
