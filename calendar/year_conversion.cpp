// SPDX-License-Identifier: MIT
#include "calendar/year_conversion.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "calendar/library_binding.h"
#include "gregorian/gregorian_days.h"
#include "platform/floating_point.h"

namespace moonsheet {
namespace {

// Two values the long-month flag is preset to in turn: if both come back
// unchanged, the library did not write the flag.
constexpr uint8_t kFlagSentinelHigh = 0xFF;
constexpr uint8_t kFlagSentinelLow = 0x00;

// Converted years held ahead of the consumer, per worker thread.
constexpr std::size_t kYearsAheadPerThread = 4;

// Calls fn(month, day) for every day of the year in date order.
template <typename DayFunction>
void ForEachDayOfYear(int32_t year, DayFunction&& fn) {
  for (int16_t month = 1; month <= 12; ++month) {
    const int64_t days = gregorian::DaysInMonth(year, month);
    for (int16_t day = 1; day <= days; ++day) {
      fn(month, day);
    }
  }
}

unsigned ThreadsFor(unsigned requested, int64_t years) {
  unsigned threads = requested != 0 ? requested : std::thread::hardware_concurrency();
  threads = std::max(threads, 1u);
  return static_cast<unsigned>(std::min<int64_t>(threads, years));
}

bool ConvertYearsInSequence(SolarToLunarFunction solarToLunar, int32_t startYear, int32_t endYear,
                            const YearConsumer& consume) {
  const platform::ConversionFloatingPoint floatingPoint;
  auto converted = std::make_unique<ConvertedYear>();
  LunarOutputs outputs;  // one set of variables for the whole command, starting at zero
  for (int64_t year = startYear; year <= endYear; ++year) {
    ConvertYearInSequence(solarToLunar, static_cast<int32_t>(year), outputs, *converted);
    if (!consume(*converted)) {
      return false;
    }
  }
  return true;
}

// Worker threads convert the years ahead of the consumer in a ring of slots;
// the calling thread hands them to the consumer in order and frees each slot.
class YearPipeline {
 public:
  YearPipeline(SolarToLunarFunction solarToLunar, int32_t startYear, int32_t endYear,
               unsigned threads)
      : solarToLunar_(solarToLunar),
        startYear_(startYear),
        yearCount_(int64_t{endYear} - startYear + 1),
        slots_(threads * kYearsAheadPerThread),
        ready_(slots_.size(), false) {
    workers_.reserve(threads);
    try {
      for (unsigned i = 0; i < threads; ++i) {
        workers_.emplace_back([this] { Work(); });
      }
    } catch (...) {
      StopAndJoin();
      throw;
    }
  }

  ~YearPipeline() { StopAndJoin(); }

  YearPipeline(const YearPipeline&) = delete;
  YearPipeline& operator=(const YearPipeline&) = delete;

  bool Consume(const YearConsumer& consume) {
    for (int64_t index = 0; index < yearCount_; ++index) {
      const std::size_t slot = SlotOf(index);
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ready_[slot]; });
      }
      const bool keepGoing = consume(slots_[slot]);
      {
        const std::lock_guard lock(mutex_);
        ready_[slot] = false;
        consumed_ = index + 1;
        stopping_ = !keepGoing;
      }
      changed_.notify_all();
      if (!keepGoing) {
        return false;
      }
    }
    return true;
  }

 private:
  void StopAndJoin() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) {
      worker.join();
    }
  }

  std::size_t SlotOf(int64_t index) const {
    return static_cast<std::size_t>(index) % slots_.size();
  }

  void Work() {
    const platform::ConversionFloatingPoint floatingPoint;
    for (;;) {
      int64_t index = 0;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
          return stopping_ || claimed_ >= yearCount_ ||
                 claimed_ < consumed_ + static_cast<int64_t>(slots_.size());
        });
        if (stopping_ || claimed_ >= yearCount_) {
          return;
        }
        index = claimed_++;
      }
      ConvertYearAlone(solarToLunar_, static_cast<int32_t>(startYear_ + index),
                       slots_[SlotOf(index)]);
      {
        const std::lock_guard lock(mutex_);
        ready_[SlotOf(index)] = true;
      }
      changed_.notify_all();
    }
  }

  const SolarToLunarFunction solarToLunar_;
  const int32_t startYear_;
  const int64_t yearCount_;
  std::vector<ConvertedYear> slots_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> ready_;  // slot holds a converted year not yet consumed
  int64_t claimed_ = 0;      // years handed to workers
  int64_t consumed_ = 0;     // years handed to the consumer and released
  bool stopping_ = false;

  std::vector<std::thread> workers_;
};

}  // namespace

void ConvertYearInSequence(SolarToLunarFunction solarToLunar, int32_t year, LunarOutputs& outputs,
                           ConvertedYear& result) {
  result.year = year;
  result.dayCount = 0;
  ForEachDayOfYear(year, [&](int16_t month, int16_t day) {
    CallSolarToLunar(solarToLunar, year, month, day, outputs);
    result.days[result.dayCount++] = ConvertedDay{month, day, outputs, true};
  });
}

void ConvertYearAlone(SolarToLunarFunction solarToLunar, int32_t year, ConvertedYear& result) {
  result.year = year;
  result.dayCount = 0;
  LunarOutputs outputs;
  ForEachDayOfYear(year, [&](int16_t month, int16_t day) {
    outputs.longMonth = kFlagSentinelHigh;
    CallSolarToLunar(solarToLunar, year, month, day, outputs);
    bool written = outputs.longMonth != kFlagSentinelHigh;
    if (!written) {
      outputs.longMonth = kFlagSentinelLow;
      CallSolarToLunar(solarToLunar, year, month, day, outputs);
      written = outputs.longMonth != kFlagSentinelLow;
    }
    result.days[result.dayCount++] = ConvertedDay{month, day, outputs, written};
  });
}

bool ConvertYears(SolarToLunarFunction solarToLunar, int32_t startYear, int32_t endYear,
                  unsigned threads, const YearConsumer& consume) {
  const int64_t years = int64_t{endYear} - startYear + 1;
  if (years <= 0) {
    return true;
  }
  const unsigned workers = ThreadsFor(threads, years);
  if (workers == 1) {
    return ConvertYearsInSequence(solarToLunar, startYear, endYear, consume);
  }
  YearPipeline pipeline(solarToLunar, startYear, endYear, workers);
  return pipeline.Consume(consume);
}

}  // namespace moonsheet
