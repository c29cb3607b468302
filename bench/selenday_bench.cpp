// SPDX-License-Identifier: MIT
// Time per call of the exported conversions, called through the shared
// library, and of the literal algorithm on the same dates; and one figure
// for the model's whole range (calendar_tables/calendar_limits.h): the mean
// time per SolarToLunar call over every day, with the literal algorithm timed
// in the same run on every 97th day, and the ratio between the two. The
// *Spread benchmarks time one call at a time over every 997th day of a
// calendar's whole range, dates spread like random ones.
#include <benchmark/benchmark.h>

#include <ctime>
#include <vector>

#include "calendar_tables/calendar_limits.h"
#include "library/include/selenday.h"
#include "reference/reference.h"

namespace {

using calendar_tables::CalendarKind;
using calendar_unit::CivilDate;

// The day after a date with normal fields.
CivilDate NextDay(const CivilDate& date) {
  if (date.day < reference::MonthLength(date.year, date.month)) {
    return {date.year, date.month, static_cast<int16_t>(date.day + 1)};
  }
  if (date.month < 12) {
    return {date.year, static_cast<int16_t>(date.month + 1), 1};
  }
  return {date.year + 1, 1, 1};
}

std::vector<CivilDate> DaysFrom(CivilDate first, const CivilDate& last) {
  std::vector<CivilDate> days{first};
  while (!(first == last)) {
    first = NextDay(first);
    days.push_back(first);
  }
  return days;
}

// Every day of the solar years the calendar serves.
std::vector<CivilDate> ServedDays(CalendarKind calendar) {
  const calendar_tables::CalendarLimits limits = calendar_tables::LimitsOf(calendar);
  return DaysFrom({limits.firstYear, 1, 1}, {limits.lastYear, 12, 31});
}

using SolarToLunarCall = void (*)(int32_t, uint16_t, uint16_t, int32_t*, int16_t*, int16_t*,
                                  uint8_t*, uint8_t*);
using LunarToSolarCall = void (*)(int32_t, uint16_t, int16_t, uint8_t, int32_t*, uint16_t*,
                                  uint16_t*);

void Convert(SolarToLunarCall solarToLunar, const CivilDate& date) {
  int32_t lunarYear = 0;
  int16_t lunarMonth = 0;
  int16_t lunarDay = 0;
  uint8_t leapMonth = 0;
  uint8_t longMonth = 0;
  solarToLunar(date.year, static_cast<uint16_t>(date.month), static_cast<uint16_t>(date.day),
               &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
  benchmark::DoNotOptimize(lunarYear);
  benchmark::DoNotOptimize(lunarMonth);
  benchmark::DoNotOptimize(lunarDay);
  benchmark::DoNotOptimize(leapMonth);
  benchmark::DoNotOptimize(longMonth);
}

// SolarToLunar on the days of the year given as the argument, one day per
// iteration, round and round.
void SolarToLunarInYear(benchmark::State& state, SolarToLunarCall solarToLunar) {
  const auto year = static_cast<int32_t>(state.range(0));
  const std::vector<CivilDate> days = DaysFrom({year, 1, 1}, {year, 12, 31});
  size_t next = 0;
  for (auto _ : state) {
    Convert(solarToLunar, days[next]);
    next = next + 1 == days.size() ? 0 : next + 1;
  }
}

void BM_SolarToLunar(benchmark::State& state) { SolarToLunarInYear(state, SolarToLunar); }
void BM_ReferenceSolarToLunar(benchmark::State& state) {
  SolarToLunarInYear(state, reference::SolarToLunar);
}

// LunarToSolar on days 1, 8, 15, 22 and 29 of the twelve months of lunar 2024.
void LunarToSolarIn2024(benchmark::State& state, LunarToSolarCall lunarToSolar) {
  uint16_t lunarMonth = 1;
  int16_t lunarDay = 1;
  for (auto _ : state) {
    int32_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    lunarToSolar(2024, lunarMonth, lunarDay, 0, &year, &month, &day);
    benchmark::DoNotOptimize(year);
    benchmark::DoNotOptimize(month);
    benchmark::DoNotOptimize(day);
    lunarDay = static_cast<int16_t>(lunarDay + 7);
    if (lunarDay > 29) {
      lunarDay = 1;
      lunarMonth = lunarMonth == 12 ? 1 : static_cast<uint16_t>(lunarMonth + 1);
    }
  }
}

void BM_LunarToSolar(benchmark::State& state) { LunarToSolarIn2024(state, LunarToSolar); }
void BM_ReferenceLunarToSolar(benchmark::State& state) {
  LunarToSolarIn2024(state, reference::LunarToSolar);
}

// CPU time of the calling thread, seconds: steadier than the wall clock on a
// machine shared with other work.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Mean microseconds per call over every stride-th day.
double MicrosecondsPerCall(SolarToLunarCall solarToLunar, const std::vector<CivilDate>& days,
                           size_t stride) {
  size_t calls = 0;
  const double start = ThreadSeconds();
  for (size_t i = 0; i < days.size(); i += stride) {
    Convert(solarToLunar, days[i]);
    ++calls;
  }
  return (ThreadSeconds() - start) * 1e6 / static_cast<double>(calls);
}

constexpr size_t kReferenceStride = 97;

void BM_WholeRange(benchmark::State& state) {
  const std::vector<CivilDate> days = ServedDays(CalendarKind::Model);
  for (auto _ : state) {
    const double library = MicrosecondsPerCall(SolarToLunar, days, 1);
    const double literal = MicrosecondsPerCall(reference::SolarToLunar, days, kReferenceStride);
    state.counters["first_year"] = days.front().year;
    state.counters["last_year"] = days.back().year;
    state.counters["days"] = static_cast<double>(days.size());
    state.counters["library_us_per_call"] = library;
    state.counters["reference_us_per_call"] = literal;
    state.counters["reference_stride"] = kReferenceStride;
    state.counters["speedup"] = literal / library;
  }
}

// Every 997th day of a calendar's years: dates spread over them as random
// dates would be.
constexpr size_t kSpreadStride = 997;

std::vector<CivilDate> SpreadDays(CalendarKind calendar) {
  const std::vector<CivilDate> days = ServedDays(calendar);
  std::vector<CivilDate> spread;
  for (size_t i = 0; i < days.size(); i += kSpreadStride) spread.push_back(days[i]);
  return spread;
}

struct LunarInput {
  int32_t lunarYear;
  uint16_t lunarMonth;
  int16_t lunarDay;
  uint8_t leapMonth;
};

// One conversion per iteration, round and round the dates.
template <typename Input, typename Call>
void RoundRobin(benchmark::State& state, const std::vector<Input>& inputs, Call call) {
  size_t next = 0;
  for (auto _ : state) {
    call(inputs[next]);
    next = next + 1 == inputs.size() ? 0 : next + 1;
  }
  state.counters["dates"] = static_cast<double>(inputs.size());
}

// The model over every 997th day of its whole range.
void BM_SolarToLunarSpread(benchmark::State& state) {
  RoundRobin(state, SpreadDays(CalendarKind::Model),
             [](const CivilDate& date) { Convert(SolarToLunar, date); });
}

void BM_LunarToSolarSpread(benchmark::State& state) {
  std::vector<LunarInput> inputs;
  for (const CivilDate& date : SpreadDays(CalendarKind::Model)) {
    LunarInput input{};
    int16_t month = 0;
    uint8_t longMonth = 0;
    SolarToLunar(date.year, static_cast<uint16_t>(date.month), static_cast<uint16_t>(date.day),
                 &input.lunarYear, &month, &input.lunarDay, &input.leapMonth, &longMonth);
    input.lunarMonth = static_cast<uint16_t>(month);
    inputs.push_back(input);
  }
  RoundRobin(state, inputs, [](const LunarInput& input) {
    int32_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    LunarToSolar(input.lunarYear, input.lunarMonth, input.lunarDay, input.leapMonth, &year, &month,
                 &day);
    benchmark::DoNotOptimize(year);
    benchmark::DoNotOptimize(month);
    benchmark::DoNotOptimize(day);
  });
}

// The official calendar over every 997th day of its whole range.
void BM_SolarToLunarOfficialSpread(benchmark::State& state) {
  RoundRobin(state, SpreadDays(CalendarKind::Official), [](const CivilDate& date) {
    int32_t lunarYear = 0;
    int16_t lunarMonth = 0;
    int16_t lunarDay = 0;
    uint8_t leapMonth = 0;
    uint8_t longMonth = 0;
    benchmark::DoNotOptimize(SolarToLunarOfficial(date.year, static_cast<uint16_t>(date.month),
                                                  static_cast<uint16_t>(date.day), &lunarYear,
                                                  &lunarMonth, &lunarDay, &leapMonth, &longMonth));
    benchmark::DoNotOptimize(lunarYear);
    benchmark::DoNotOptimize(lunarMonth);
    benchmark::DoNotOptimize(lunarDay);
    benchmark::DoNotOptimize(leapMonth);
    benchmark::DoNotOptimize(longMonth);
  });
}

void BM_LunarToSolarOfficialSpread(benchmark::State& state) {
  std::vector<LunarInput> inputs;
  for (const CivilDate& date : SpreadDays(CalendarKind::Official)) {
    LunarInput input{};
    int16_t month = 0;
    uint8_t longMonth = 0;
    if (SolarToLunarOfficial(date.year, static_cast<uint16_t>(date.month),
                             static_cast<uint16_t>(date.day), &input.lunarYear, &month,
                             &input.lunarDay, &input.leapMonth, &longMonth) != SELENDAY_OK) {
      state.SkipWithError("a served day was refused");
      return;
    }
    input.lunarMonth = static_cast<uint16_t>(month);
    inputs.push_back(input);
  }
  RoundRobin(state, inputs, [](const LunarInput& input) {
    int32_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    benchmark::DoNotOptimize(LunarToSolarOfficial(input.lunarYear, input.lunarMonth, input.lunarDay,
                                                  input.leapMonth, &year, &month, &day));
    benchmark::DoNotOptimize(year);
    benchmark::DoNotOptimize(month);
    benchmark::DoNotOptimize(day);
  });
}

}  // namespace

BENCHMARK(BM_SolarToLunarSpread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LunarToSolarSpread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolarToLunarOfficialSpread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LunarToSolarOfficialSpread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SolarToLunar)->Arg(2024)->Arg(1000)->Arg(-2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceSolarToLunar)
    ->Arg(2024)
    ->Arg(1000)
    ->Arg(-2000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LunarToSolar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceLunarToSolar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeRange)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
