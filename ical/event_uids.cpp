// SPDX-License-Identifier: MIT
#include "ical/event_uids.h"

#include <array>
#include <charconv>

#include "calendar/lunar_calendar.h"

namespace moonsheet {
namespace {

// 64-bit FNV-1a.
uint64_t Fnv1a(std::string_view text) {
  constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr uint64_t kPrime = 1099511628211ULL;
  uint64_t hash = kOffsetBasis;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kPrime;
  }
  return hash;
}

std::string Hex(uint64_t value) {
  std::array<char, 16> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16);
  (void)error;  // 16 hex digits always fit
  return std::string(digits.data(), end);
}

}  // namespace

std::string EventUid(int64_t day, std::string_view kind, std::string_view key) {
  std::string uid = FourDigitDateValue(CivilFromDays(day));
  if (!kind.empty()) {
    uid += '-';
    uid += kind;
    uid += '-';
    uid += key;
  }
  uid += kUidDomain;
  return uid;
}

std::string DayMarkerUid(int64_t day) { return EventUid(day, "", ""); }

std::string UidDigest(std::string_view text) { return Hex(Fnv1a(text)); }

}  // namespace moonsheet
