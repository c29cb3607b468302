// SPDX-License-Identifier: MIT
// Compares the exported functions of the Selenday library with the literal
// algorithm on every day of the accepted range, -2085-01-01 to 2298-12-31,
// on two threads: SolarToLunar on every day, and LunarToSolar on the first day
// of every lunar month found, as an ordinary and as a leap request. Prints the
// counts and the first differences; exits 1 on any difference.
#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "library/include/selenday.h"
#include "tests/reference/support.h"

namespace {

using reference_test::CivilDate;

// Each day goes through CompareDay, which calls the library and the reference with the same
// arguments and compares their outputs field by field. The main thread and a second one claim
// blocks of days from a shared atomic counter and record into one Tally. Differences arrive in
// whatever order the threads find them, so main sorts them by day index, and does so only after
// the join, when nothing writes to the Tally any more.
constexpr CivilDate kFirstDay = {-2085, 1, 1};
constexpr CivilDate kLastDay = {2298, 12, 31};
constexpr size_t kBlockDays = 512;  // the unit of work a thread takes at a time
constexpr size_t kShownDifferences = 10;

// The out-parameters of SolarToLunar, prefilled so that unwritten ones show.
struct LunarOutput {
  int32_t lunarYear = INT32_MIN;
  int16_t lunarMonth = -1;
  int16_t lunarDay = -1;
  uint8_t leapMonth = 0xEE;
  uint8_t longMonth = 0xEE;
  // Compares every field, prefilled values included, so an output that only one side writes shows
  // up as a difference.
  bool operator==(const LunarOutput&) const = default;
};

struct SolarOutput {
  int32_t year = INT32_MIN;
  uint16_t month = 0xEEEE;
  uint16_t day = 0xEEEE;
  bool operator==(const SolarOutput&) const = default;
};

template <typename Function>
LunarOutput ToLunar(Function solarToLunar, const CivilDate& date) {
  LunarOutput out;
  solarToLunar(date.year, static_cast<uint16_t>(date.month), static_cast<uint16_t>(date.day),
               &out.lunarYear, &out.lunarMonth, &out.lunarDay, &out.leapMonth, &out.longMonth);
  return out;
}

template <typename Function>
SolarOutput ToSolar(Function lunarToSolar, const LunarOutput& lunar, uint8_t leap) {
  SolarOutput out;
  lunarToSolar(lunar.lunarYear, static_cast<uint16_t>(lunar.lunarMonth), lunar.lunarDay, leap,
               &out.year, &out.month, &out.day);
  return out;
}

std::string Describe(const LunarOutput& out) {
  return std::to_string(out.lunarYear) + "/" + std::to_string(out.lunarMonth) + "/" +
         std::to_string(out.lunarDay) + " leap " + std::to_string(out.leapMonth) + " long " +
         (out.longMonth == 0xEE ? std::string("unwritten") : std::to_string(out.longMonth));
}

std::string Describe(const SolarOutput& out) {
  // Only a result with all three fields untouched counts as unwritten. If just the year were
  // written, the month and day would print as 61166, which is 0xEEEE.
  if (out == SolarOutput{}) {
    return "unwritten";
  }
  return std::to_string(out.year) + "-" + std::to_string(out.month) + "-" + std::to_string(out.day);
}

struct Difference {
  size_t dayIndex;
  std::string text;
};

struct Tally {
  // Guards differences only; the two counters are atomic and are updated without it.
  std::mutex mutex;
  std::vector<Difference> differences;
  std::atomic<uint64_t> solarDays{0};
  std::atomic<uint64_t> lunarRequests{0};

  void Add(size_t dayIndex, std::string text) {
    const std::lock_guard lock(mutex);
    differences.push_back({dayIndex, std::move(text)});
  }
};

void CompareDay(size_t index, const CivilDate& date, Tally& tally) {
  const LunarOutput fast = ToLunar(SolarToLunar, date);
  const LunarOutput literal = ToLunar(reference::SolarToLunar, date);
  // Relaxed order is enough because the totals are read only after the join, which makes both
  // threads' additions visible to main.
  tally.solarDays.fetch_add(1, std::memory_order_relaxed);
  if (!(fast == literal)) {
    tally.Add(index, "SolarToLunar " + reference_test::Format(date) + ": library " +
                         Describe(fast) + ", reference " + Describe(literal));
    // The lunar date itself is in dispute here, so no LunarToSolar request is built from it.
    return;
  }
  if (literal.lunarDay != 1) {
    return;
  }
  // Both requests are made whichever kind of month this is, so one of them may ask for a month
  // that does not exist as such. A day can therefore add two differences with the same index.
  for (const uint8_t leap : {uint8_t{0}, uint8_t{1}}) {
    const SolarOutput fastSolar = ToSolar(LunarToSolar, literal, leap);
    const SolarOutput literalSolar = ToSolar(reference::LunarToSolar, literal, leap);
    tally.lunarRequests.fetch_add(1, std::memory_order_relaxed);
    if (!(fastSolar == literalSolar)) {
      tally.Add(index, "LunarToSolar " + std::to_string(literal.lunarYear) + "/" +
                           std::to_string(literal.lunarMonth) + "/1 leap " + std::to_string(leap) +
                           " (from " + reference_test::Format(date) + "): library " +
                           Describe(fastSolar) + ", reference " + Describe(literalSolar));
    }
  }
}

}  // namespace

int main() {
  const std::vector<CivilDate> days = reference_test::EveryNthDay(kFirstDay, kLastDay, 1);
  Tally tally;
  std::atomic<size_t> nextBlock{0};
  const auto worker = [&] {
    // Each claim returns the old counter value: the first gets 0, the next 512, so no day is taken
    // twice. A thread stops at its first claim at or past the end.
    for (size_t start = nextBlock.fetch_add(kBlockDays); start < days.size();
         start = nextBlock.fetch_add(kBlockDays)) {
      // The last block may be short: with 1000 days, the block from 512 ends at 1000, not 1024.
      const size_t end = std::min(start + kBlockDays, days.size());
      for (size_t i = start; i < end; ++i) {
        CompareDay(i, days[i], tally);
      }
    }
  };
  // The thread gets its own copy of the lambda, but the captures are references, so both workers
  // share the counter, the days and the tally.
  std::thread second(worker);
  worker();
  second.join();

  std::sort(tally.differences.begin(), tally.differences.end(),
            [](const Difference& a, const Difference& b) { return a.dayIndex < b.dayIndex; });
  std::printf("days compared: %" PRIu64 " (%s to %s)\n", tally.solarDays.load(),
              reference_test::Format(kFirstDay).c_str(), reference_test::Format(kLastDay).c_str());
  std::printf("LunarToSolar requests compared: %" PRIu64
              " (the first day of every lunar month, ordinary and leap)\n",
              tally.lunarRequests.load());
  std::printf("differences: %zu\n", tally.differences.size());
  for (size_t i = 0; i < std::min(kShownDifferences, tally.differences.size()); ++i) {
    std::printf("  %s\n", tally.differences[i].text.c_str());
  }
  return tally.differences.empty() ? 0 : 1;
}
