// SPDX-License-Identifier: MIT
// What the native Selenday library answers, for the npm package's tests to
// hold the package to: its four exports called as any C program calls them,
// nothing of the package's own code.
//
//   selenday_answers solar official|model FIRST LAST [STEP]
//     every STEP-th solar day (default every day) of the years FIRST to LAST:
//     DATE<TAB>LUNAR_YEAR<TAB>MONTH<TAB>DAY<TAB>LEAP<TAB>LONG<TAB>BACK
//     LONG is the long-month flag as the export wrote it ("-": not written);
//     BACK is LunarToSolar's answer for that lunar date ("-": none). The
//     official calendar writes DATE<TAB>!STATUS for a refused day.
//   selenday_answers lunar official FIRST LAST
//     for every lunar year FIRST to LAST, month 1 to 12, ordinary and leap,
//     days 1, 29 and 30: YEAR<TAB>MONTH<TAB>LEAP<TAB>DAY<TAB>SOLAR or !STATUS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/include/selenday.h"

namespace {

// What the exports leave in an output they did not write.
constexpr uint8_t kUnwrittenFlag = 0xFF;
constexpr int32_t kUnwrittenYear = INT32_MIN;

constexpr bool IsLeapYear(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int DaysInMonth(int64_t year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

std::string Date(int64_t year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(year), month, day);
  return text;
}

// LunarToSolar's answer, "-" when it wrote nothing.
std::string Back(bool official, int32_t year, int16_t month, int16_t day, uint8_t leap) {
  int32_t solarYear = kUnwrittenYear;
  uint16_t solarMonth = 0;
  uint16_t solarDay = 0;
  if (official) {
    if (LunarToSolarOfficial(year, static_cast<uint16_t>(month), day, leap, &solarYear, &solarMonth,
                             &solarDay) != SELENDAY_OK) {
      return "-";
    }
  } else {
    LunarToSolar(year, static_cast<uint16_t>(month), day, leap, &solarYear, &solarMonth, &solarDay);
  }
  return solarYear == kUnwrittenYear ? std::string("-") : Date(solarYear, solarMonth, solarDay);
}

int DumpSolar(bool official, int64_t first, int64_t last, int64_t step) {
  int64_t index = 0;
  for (int64_t year = first; year <= last; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysInMonth(year, month); ++day, ++index) {
        if (index % step != 0) {
          continue;
        }
        int32_t lunarYear = 0;
        int16_t lunarMonth = 0;
        int16_t lunarDay = 0;
        uint8_t leap = 0;
        uint8_t longMonth = kUnwrittenFlag;
        const auto y = static_cast<int32_t>(year);
        const auto m = static_cast<uint16_t>(month);
        const auto d = static_cast<uint16_t>(day);
        if (official) {
          const int32_t status =
              SolarToLunarOfficial(y, m, d, &lunarYear, &lunarMonth, &lunarDay, &leap, &longMonth);
          if (status != SELENDAY_OK) {
            std::printf("%s\t!%d\n", Date(year, month, day).c_str(), status);
            continue;
          }
        } else {
          SolarToLunar(y, m, d, &lunarYear, &lunarMonth, &lunarDay, &leap, &longMonth);
        }
        const std::string flag =
            longMonth == kUnwrittenFlag ? std::string("-") : std::to_string(longMonth);
        std::printf("%s\t%d\t%d\t%d\t%d\t%s\t%s\n", Date(year, month, day).c_str(), lunarYear,
                    lunarMonth, lunarDay, leap, flag.c_str(),
                    Back(official, lunarYear, lunarMonth, lunarDay, leap).c_str());
      }
    }
  }
  return 0;
}

int DumpLunar(int64_t first, int64_t last) {
  for (int64_t year = first; year <= last; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (uint8_t leap = 0; leap <= 1; ++leap) {
        for (const int16_t day : {int16_t{1}, int16_t{29}, int16_t{30}}) {
          int32_t solarYear = 0;
          uint16_t solarMonth = 0;
          uint16_t solarDay = 0;
          const int32_t status =
              LunarToSolarOfficial(static_cast<int32_t>(year), static_cast<uint16_t>(month), day,
                                   leap, &solarYear, &solarMonth, &solarDay);
          const std::string answer = status == SELENDAY_OK ? Date(solarYear, solarMonth, solarDay)
                                                           : "!" + std::to_string(status);
          std::printf("%lld\t%d\t%d\t%d\t%s\n", static_cast<long long>(year), month, leap, day,
                      answer.c_str());
        }
      }
    }
  }
  return 0;
}

bool ReadYear(const char* text, int64_t& year) {
  char* end = nullptr;
  year = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && year > -100000 && year < 100000;
}

int Usage() {
  std::fputs(
      "usage: selenday_answers solar official|model FIRST LAST [STEP]\n"
      "       selenday_answers lunar official FIRST LAST\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    return Usage();
  }
  const std::string_view mode = argv[1];
  const std::string_view calendar = argv[2];
  int64_t first = 0;
  int64_t last = 0;
  int64_t step = 1;
  if ((calendar != "official" && calendar != "model") || !ReadYear(argv[3], first) ||
      !ReadYear(argv[4], last) || (argc == 6 && (!ReadYear(argv[5], step) || step < 1))) {
    return Usage();
  }
  int status = 0;
  if (mode == "solar") {
    status = DumpSolar(calendar == "official", first, last, step);
  } else if (mode == "lunar" && calendar == "official" && argc == 5) {
    status = DumpLunar(first, last);
  } else {
    return Usage();
  }
  // The tests read every line: a failed write must not pass for a short answer.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("selenday_answers: standard output");
    return 1;
  }
  return status;
}
