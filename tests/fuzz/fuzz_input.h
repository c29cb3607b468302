// SPDX-License-Identifier: MIT
// Reading typed values off a fuzzer's raw input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The next sizeof(T) bytes as a T; past the end of the input, zero bytes.
template <typename T>
T Take(const uint8_t*& data, size_t& size) {
  T value{};
  const size_t count = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, count);
  data += count;
  size -= count;
  return value;
}
