// SPDX-License-Identifier: MIT
// Wall time of the official calendar: the months of 1900–2050 (what writing
// the official calendar for that range needs) on one and on two threads, the
// months of one year (what one conversion needs), one year's solar terms,
// and the two lunar positions the new-moon search rests on.
#include <benchmark/benchmark.h>

#include "official_calendar/astronomy.h"
#include "official_calendar/official_calendar.h"

namespace {

void BM_Months1900To2050(benchmark::State& state) {
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(official_calendar::MonthsCovering(1900, 2050, threads));
  }
}
BENCHMARK(BM_Months1900To2050)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

void BM_MonthsOfOneYear(benchmark::State& state) {
  using official_calendar::kFirstSolarYear;
  constexpr int32_t kServedYears = official_calendar::kLastSolarYear - kFirstSolarYear + 1;
  int32_t year = kFirstSolarYear;
  for (auto _ : state) {
    benchmark::DoNotOptimize(official_calendar::MonthsCovering(year, year, 1));
    year = kFirstSolarYear + (year - kFirstSolarYear + 37) % kServedYears;
  }
}
BENCHMARK(BM_MonthsOfOneYear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TermsOfYear(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(official_calendar::TermsOfYear(2025));
}
BENCHMARK(BM_TermsOfYear)->Unit(benchmark::kMillisecond);

void BM_MoonFullSeries(benchmark::State& state) {
  double t = 2460000.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(official_calendar::astronomy::MoonApparentLongitude(t, 13.0));
    t += 1.37;
  }
}
BENCHMARK(BM_MoonFullSeries)->Unit(benchmark::kMicrosecond);

void BM_MoonApproximate(benchmark::State& state) {
  double t = 2460000.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(official_calendar::astronomy::MoonApproximateLongitude(t));
    t += 1.37;
  }
}
BENCHMARK(BM_MoonApproximate)->Unit(benchmark::kMicrosecond);

void BM_Sun(benchmark::State& state) {
  double t = 2460000.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(official_calendar::astronomy::SunApparentLongitude(t));
    t += 1.37;
  }
}
BENCHMARK(BM_Sun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
