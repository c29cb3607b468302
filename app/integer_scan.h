// SPDX-License-Identifier: MIT
// Reading a year field: the signed decimal scan of a "%d" conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace moonsheet {

// Scans a signed decimal integer the way "%d" of a formatted input routine
// does: leading white space is skipped, an optional sign and the digits are
// taken, anything after the digits is ignored. Only the first
// kMaxScannedChars characters of the text take part. Empty when the text does
// not start with a number, and also when the number does not fit in 32 bits.
std::optional<int32_t> ScanInt32(std::string_view text);

}  // namespace moonsheet
