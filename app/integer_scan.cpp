// SPDX-License-Identifier: MIT
#include "app/integer_scan.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "app/dialog_template.h"

namespace moonsheet {
namespace {

// White space of the "C" locale, which "%d" skips.
constexpr bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> ScanInt32(std::string_view text) {
  // Digits, signs and white space are ASCII, so cutting by bytes gives the
  // same number as cutting by characters: any other character ends the scan
  // before the cut could matter.
  text = text.substr(0, std::min(text.size(), kMaxScannedChars));
  std::size_t pos = 0;
  while (pos < text.size() && IsScanSpace(text[pos])) {
    ++pos;
  }
  const std::size_t signPos = pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos == text.size() || !IsDigit(text[pos])) {
    return std::nullopt;
  }
  // from_chars takes a minus but not a plus, and reports a number that does
  // not fit instead of wrapping it.
  const char* first = text.data() + (negative ? signPos : pos);
  int32_t value = 0;
  const auto result = std::from_chars(first, text.data() + text.size(), value, 10);
  if (result.ec != std::errc{}) {
    return std::nullopt;
  }
  return value;
}

}  // namespace moonsheet
