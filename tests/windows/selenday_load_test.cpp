// SPDX-License-Identifier: MIT
// Loads Selenday.dll from the program's own directory the way a host does,
// looks the four functions up by name and by ordinal, and checks dates whose
// lunar dates the Korean almanac gives, and a refusal of each official one. Prints one line per
// check and a closing "N passed, N failed" line; exits 1 on any failure.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "library/include/selenday.h"
#include "platform/floating_point.h"

namespace {

// These numbers are part of the library's interface: main looks each one up and requires the same
// address as the lookup by name. It also requires that ordinal 5 finds nothing, so an export added
// there needs that check changed too.
constexpr WORD kSolarToLunarOrdinal = 1;
constexpr WORD kLunarToSolarOrdinal = 2;
constexpr WORD kSolarToLunarOfficialOrdinal = 3;
constexpr WORD kLunarToSolarOfficialOrdinal = 4;

// Both tallies are changed only by Check; main prints them and takes the exit code from failed.
int passed = 0;
int failed = 0;

// A failure is counted and the run goes on, so a caller must itself test a pointer or handle
// before using it, even after checking it here.
void Check(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  (ok ? passed : failed) += 1;
}

std::wstring ProgramDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that fits gives its length without the terminator, which is less than the buffer
    // size. A truncated one gives the full buffer size, so the loop doubles the buffer (260, 520,
    // ...) and asks again.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  // The + 1 keeps the trailing separator, so main can append the file name directly.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// Nothing compares Function with the real export, so the caller must name the type that belongs to
// the name or ordinal. A failed lookup stays null through both casts, and the checks in main rely
// on that.
template <typename Function>
Function Lookup(HMODULE library, const char* nameOrOrdinal) {
  // The loader's lookup returns a generic function pointer; the library's
  // header gives the real type.
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(library, nameOrOrdinal)));
}

template <typename Function>
Function LookupOrdinal(HMODULE library, WORD ordinal) {
  // GetProcAddress takes a pointer whose upper bits are all zero as an ordinal in the low word.
  // Widening the WORD through ULONG_PTR guarantees those zeros.
  return Lookup<Function>(library, reinterpret_cast<const char*>(static_cast<ULONG_PTR>(ordinal)));
}

using moonsheet::platform::FloatingPointControl;
using moonsheet::platform::ReadFloatingPointControl;
using moonsheet::platform::WriteFloatingPointControl;

// Rounding upward in both units, and the x87 at 53 bits: a setting that no
// run time start-up would choose, so that a reset shows.
constexpr uint16_t kX87RoundUp53Bit = 0x0a7f;
// The usual MXCSR value 0x1f80 plus 0x4000, which sets the rounding field (bits 13 and 14) to
// upward and leaves the exceptions masked.
constexpr uint32_t kSseRoundUp = 0x5f80;

// The solar date passed in, then the five outputs expected for it. The rows are filled by
// position, so the order of the fields matters.
struct SolarCase {
  int32_t year;
  uint16_t month;
  uint16_t day;
  int32_t lunarYear;
  int16_t lunarMonth;
  int16_t lunarDay;
  uint8_t leapMonth;
  // 1 for a month of 30 days, 0 for one of 29.
  uint8_t longMonth;
};

// Seollal 2024 in a month of 29 days, the twelfth month before it of 30 days,
// the leap second month of 2023, and a twelfth month that begins in January.
constexpr SolarCase kSolarCases[] = {
    {2024, 2, 10, 2024, 1, 1, 0, 0},
    {2024, 1, 11, 2023, 12, 1, 0, 1},
    {2023, 3, 22, 2023, 2, 1, 1, 0},
    {1985, 1, 21, 1984, 12, 1, 0, 1},
};

// The lunar date and leap flag passed in, then the solar date expected back, again filled by
// position.
struct LunarCase {
  int32_t lunarYear;
  uint16_t lunarMonth;
  int16_t lunarDay;
  uint8_t leapMonth;
  int32_t year;
  uint16_t month;
  uint16_t day;
};

// The leap second month of 2023, and day 30 of the 29-day twelfth month of
// 2024, which is counted on into the first day of 2025's first month.
constexpr LunarCase kLunarCases[] = {
    {2023, 2, 1, 1, 2023, 3, 22},
    {2024, 12, 30, 0, 2025, 1, 29},
};

void CheckSolarToLunar(SolarToLunarFunction convert, const char* how) {
  for (const SolarCase& c : kSolarCases) {
    int32_t lunarYear = 0;
    int16_t lunarMonth = 0;
    int16_t lunarDay = 0;
    // No row expects 0xff in a flag, nor 0 in the year, month or day, so an output the call leaves
    // unset fails the comparison.
    uint8_t leapMonth = 0xff;
    uint8_t longMonth = 0xff;
    convert(c.year, c.month, c.day, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
    char what[160];
    // The text is cut at the buffer's size if wrong outputs make it long; the verdict below
    // compares the values, not the text.
    std::snprintf(what, sizeof what,
                  "SolarToLunar (%s) %d-%02u-%02u gives %d/%d/%d leap %u long %u, expected "
                  "%d/%d/%d leap %u long %u",
                  how, c.year, c.month, c.day, lunarYear, lunarMonth, lunarDay, leapMonth,
                  longMonth, c.lunarYear, c.lunarMonth, c.lunarDay, c.leapMonth, c.longMonth);
    Check(lunarYear == c.lunarYear && lunarMonth == c.lunarMonth && lunarDay == c.lunarDay &&
              leapMonth == c.leapMonth && longMonth == c.longMonth,
          what);
  }
}

void CheckLunarToSolar(LunarToSolarFunction convert, const char* how) {
  for (const LunarCase& c : kLunarCases) {
    int32_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    // For the second row, 2024/12/30 must come back as 2025-01-29, the same day as 2025/1/1, and
    // not be refused or cut to day 29.
    convert(c.lunarYear, c.lunarMonth, c.lunarDay, c.leapMonth, &year, &month, &day);
    char what[160];
    std::snprintf(what, sizeof what,
                  "LunarToSolar (%s) %d/%u/%d leap %u gives %d-%02u-%02u, expected %d-%02u-%02u",
                  how, c.lunarYear, c.lunarMonth, c.lunarDay, c.leapMonth, year, month, day, c.year,
                  c.month, c.day);
    Check(year == c.year && month == c.month && day == c.day, what);
  }
}

// The official calendar: Seollal 2016 (a day before the model's) and the leap
// eleventh month of 2033, both ways, and a refusal of each function.
void CheckOfficial(SolarToLunarOfficialFunction toLunar, LunarToSolarOfficialFunction toSolar,
                   const char* how) {
  // There is no lunar day because each case is the first day of its month; the code below uses 1
  // in both directions.
  struct OfficialCase {
    int32_t year;
    uint16_t month;
    uint16_t day;
    int32_t lunarYear;
    int16_t lunarMonth;
    uint8_t leapMonth;
  };
  constexpr OfficialCase kCases[] = {{2016, 2, 8, 2016, 1, 0}, {2033, 12, 22, 2033, 11, 1}};
  for (const OfficialCase& c : kCases) {
    int32_t lunarYear = 0;
    int16_t lunarMonth = 0;
    int16_t lunarDay = 0;
    uint8_t leapMonth = 0xff;
    uint8_t longMonth = 0xff;
    const int32_t status =
        toLunar(c.year, c.month, c.day, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
    int32_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    // The way back starts from the expected lunar date, not from what toLunar just gave, so an
    // error in one direction cannot hide one in the other.
    const int32_t back = toSolar(c.lunarYear, static_cast<uint16_t>(c.lunarMonth), 1, c.leapMonth,
                                 &year, &month, &day);
    char what[200];
    std::snprintf(what, sizeof what,
                  "SolarToLunarOfficial (%s) %d-%02u-%02u gives %d: %d/%d/%d leap %u, expected "
                  "%d/%d/1 leap %u; back %d: %d-%02u-%02u",
                  how, c.year, c.month, c.day, status, lunarYear, lunarMonth, lunarDay, leapMonth,
                  c.lunarYear, c.lunarMonth, c.leapMonth, back, year, month, day);
    // No month length is expected here, so longMonth is only required to be a real flag: 0 and 1
    // pass, the initial 0xff does not.
    Check(status == SELENDAY_OK && lunarYear == c.lunarYear && lunarMonth == c.lunarMonth &&
              lunarDay == 1 && leapMonth == c.leapMonth && longMonth <= 1 && back == SELENDAY_OK &&
              year == c.year && month == c.month && day == c.day,
          what);
  }
  // These starting values must survive the refused call, which shows that it wrote to none of its
  // outputs.
  int32_t lunarYear = -1;
  int16_t lunarMonth = -1;
  int16_t lunarDay = -1;
  uint8_t leapMonth = 0xff;
  uint8_t longMonth = 0xff;
  const int32_t outside =
      toLunar(2299, 1, 1, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
  int32_t year = -1;
  uint16_t month = 0xffff;
  uint16_t day = 0xffff;
  // Month 1 of 2016 exists as an ordinary month, as the first case shows, so the leap flag alone
  // is the reason for this refusal.
  const int32_t noLeap = toSolar(2016, 1, 1, 1, &year, &month, &day);
  char what[160];
  std::snprintf(what, sizeof what,
                "the official functions (%s) refuse 2299-01-01 (%d) and 2016 leap 1 (%d), "
                "writing nothing",
                how, outside, noLeap);
  Check(outside == SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE && lunarYear == -1 && lunarMonth == -1 &&
            lunarDay == -1 && leapMonth == 0xff && longMonth == 0xff &&
            noLeap == SELENDAY_ERROR_NO_SUCH_LEAP_MONTH && year == -1 && month == 0xffff &&
            day == 0xffff,
        what);
}

}  // namespace

int main() {
  const std::wstring path = ProgramDirectory() + L"Selenday.dll";

  const FloatingPointControl before = ReadFloatingPointControl();
  // The unusual setting must be in place before the load, because the library's start-up code runs
  // inside LoadLibraryExW.
  WriteFloatingPointControl({kX87RoundUp53Bit, kSseRoundUp});
  // With a full path, this flag makes the loader search the library's own directory first for the
  // modules it depends on.
  const HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // Read straight after the load and before any other call, so that a change can only come from
  // loading. The saved setting then returns before anything is printed or converted.
  const FloatingPointControl afterLoad = ReadFloatingPointControl();
  WriteFloatingPointControl(before);

  Check(library != nullptr, "Selenday.dll loads from the program's directory");
  // Everything further on needs the module handle, so the run ends here with its closing line.
  if (library == nullptr) {
    std::printf("%d passed, %d failed\n", passed, failed);
    return 1;
  }
  Check(afterLoad == FloatingPointControl{kX87RoundUp53Bit, kSseRoundUp},
        "loading leaves the floating-point control as it was");

  const auto solarByName = Lookup<SolarToLunarFunction>(library, "SolarToLunar");
  const auto lunarByName = Lookup<LunarToSolarFunction>(library, "LunarToSolar");
  const auto solarByOrdinal = LookupOrdinal<SolarToLunarFunction>(library, kSolarToLunarOrdinal);
  const auto lunarByOrdinal = LookupOrdinal<LunarToSolarFunction>(library, kLunarToSolarOrdinal);
  Check(solarByName != nullptr && lunarByName != nullptr, "both functions are found by name");
  // The null test matters: if both lookups failed, two null pointers would compare equal and the
  // check would pass.
  Check(solarByOrdinal != nullptr && solarByOrdinal == solarByName, "ordinal 1 is SolarToLunar");
  Check(lunarByOrdinal != nullptr && lunarByOrdinal == lunarByName, "ordinal 2 is LunarToSolar");
  const auto officialSolarByName =
      Lookup<SolarToLunarOfficialFunction>(library, "SolarToLunarOfficial");
  const auto officialLunarByName =
      Lookup<LunarToSolarOfficialFunction>(library, "LunarToSolarOfficial");
  const auto officialSolarByOrdinal =
      LookupOrdinal<SolarToLunarOfficialFunction>(library, kSolarToLunarOfficialOrdinal);
  const auto officialLunarByOrdinal =
      LookupOrdinal<LunarToSolarOfficialFunction>(library, kLunarToSolarOfficialOrdinal);
  Check(officialSolarByName != nullptr && officialLunarByName != nullptr,
        "both official functions are found by name");
  Check(officialSolarByOrdinal != nullptr && officialSolarByOrdinal == officialSolarByName,
        "ordinal 3 is SolarToLunarOfficial");
  Check(officialLunarByOrdinal != nullptr && officialLunarByOrdinal == officialLunarByName,
        "ordinal 4 is LunarToSolarOfficial");
  // The function type is arbitrary here, since the pointer is only compared with null and never
  // called.
  Check(LookupOrdinal<SolarToLunarFunction>(library, 5) == nullptr, "there is no ordinal 5");
  // On 32-bit x86, stdcall decoration appends the size of the arguments in bytes: both functions
  // take eight of four bytes each, hence @32.
  Check(Lookup<SolarToLunarFunction>(library, "SolarToLunar@32") == nullptr &&
            Lookup<SolarToLunarFunction>(library, "SolarToLunarOfficial@32") == nullptr,
        "no decorated name is exported");

  // A missing export has already been counted as a failure above; skipping its pair avoids a call
  // through null and lets the other groups run.
  if (solarByName != nullptr && lunarByName != nullptr) {
    CheckSolarToLunar(solarByName, "by name");
    CheckLunarToSolar(lunarByName, "by name");
  }
  if (solarByOrdinal != nullptr && lunarByOrdinal != nullptr) {
    CheckSolarToLunar(solarByOrdinal, "by ordinal");
    CheckLunarToSolar(lunarByOrdinal, "by ordinal");
  }
  if (officialSolarByName != nullptr && officialLunarByName != nullptr) {
    CheckOfficial(officialSolarByName, officialLunarByName, "by name");
  }
  if (officialSolarByOrdinal != nullptr && officialLunarByOrdinal != nullptr) {
    CheckOfficial(officialSolarByOrdinal, officialLunarByOrdinal, "by ordinal");
  }

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
