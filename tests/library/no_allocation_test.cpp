// SPDX-License-Identifier: MIT
// Neither export of the Selenday library allocates memory. This program
// replaces the global allocation functions with counting ones and, outside
// the sanitizer build (whose run time owns malloc), interposes malloc, calloc
// and realloc as well, so that allocations inside the shared library count too.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "library/include/selenday.h"

#ifdef MOONSHEET_COUNT_MALLOC
// glibc's own entry points behind malloc, calloc and realloc.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
#endif

namespace {

// Set only by AllocationsDuring, so what the test framework and program start-up allocate stays
// out of the count. Both atomics are constant-initialized, so an allocation made before main can
// already read them.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// Runs inside the allocation functions themselves, so it must never allocate. Relaxed order is
// enough because the counter publishes no other data.
void Count() {
  if (counting.load(std::memory_order_relaxed)) {
    allocations.fetch_add(1, std::memory_order_relaxed);
  }
}

// Memory for operator new, without counting it a second time as a malloc.
void* RawAllocate(std::size_t size) {
#ifdef MOONSHEET_COUNT_MALLOC
  return __libc_malloc(size);
#else
  return std::malloc(size);
#endif
}

// malloc(0) may return null, which would look like exhausted memory here, while operator new must
// return a non-null pointer. A request for 0 bytes therefore asks for 1.
void* Allocate(std::size_t size) {
  Count();
  if (void* p = RawAllocate(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  Count();
  // The size is rounded up to a multiple of the alignment for aligned_alloc: 20 bytes at alignment
  // 16 become (20 + 15) / 16 * 16 = 32.
  const auto align = static_cast<std::size_t>(alignment);
  if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) {
    return p;
  }
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // The attempt is counted in Allocate even if it fails; the exception has to be turned into null
  // here because this form is noexcept.
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  // Forwards to the single-object form, which does the counting, so an array request still counts
  // once.
  return operator new(size, tag);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
// Memory from RawAllocate and from aligned_alloc can both go back through free, so every form of
// delete ends there. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#ifdef MOONSHEET_COUNT_MALLOC
// These definitions take the place of the C library's for the whole process,
// the shared library included.
extern "C" void* malloc(std::size_t size) noexcept {
  Count();
  // Calling std::malloc here would enter this same function again without end.
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size) noexcept {
  // Each call counts, even one that shrinks a block or leaves it in place.
  Count();
  return __libc_realloc(p, size);
}
#endif

namespace {

// Counts the allocations made while `calls` runs.
template <typename Calls>
long AllocationsDuring(Calls calls) {
  // The counter is cleared before the flag goes up, and the flag drops before the counter is read,
  // so the result covers just the call in between.
  allocations.store(0);
  counting.store(true);
  calls();
  counting.store(false);
  return allocations.load();
}

TEST(NoAllocation, TheCountingHookSeesAnAllocation) {
  const long seen = AllocationsDuring([] {
    // The volatile pointer keeps the compiler from removing the allocation and its release as an
    // unused pair.
    void* volatile p = ::operator new(16);
    ::operator delete(p);
#ifdef MOONSHEET_COUNT_MALLOC
    void* volatile q = std::malloc(16);
    std::free(q);
#endif
  });
#ifdef MOONSHEET_COUNT_MALLOC
  // One from operator new and one from malloc. It would be 3 if RawAllocate went through the
  // counting malloc.
  EXPECT_EQ(seen, 2);
#else
  EXPECT_EQ(seen, 1);
#endif
}

TEST(NoAllocation, SolarToLunarAllocatesNothing) {
  const long seen = AllocationsDuring([] {
    // The braced lists live in fixed arrays, so the loops add no allocations of their own. Days
    // stop at 28 so that every combination is a real date.
    for (const int32_t year : {-2085, -2000, 1000, 1726, 1984, 2023, 2024, 2298}) {
      for (uint16_t month = 1; month <= 12; ++month) {
        for (const uint16_t day : {1, 10, 20, 28}) {
          int32_t lunarYear = 0;
          int16_t lunarMonth = 0;
          int16_t lunarDay = 0;
          uint8_t leapMonth = 0;
          uint8_t longMonth = 0;
          SolarToLunar(year, month, day, &lunarYear, &lunarMonth, &lunarDay, &leapMonth,
                       &longMonth);
        }
      }
    }
  });
  EXPECT_EQ(seen, 0);
}

TEST(NoAllocation, LunarToSolarAllocatesNothing) {
  const long seen = AllocationsDuring([] {
    for (const int32_t lunarYear : {-2085, 1000, 1984, 2023, 2024, 2298}) {
      // Months 0 and 13 lie outside the year and leap 1 often names a month that does not exist,
      // so refused inputs are counted as well as converted ones.
      for (uint16_t lunarMonth = 0; lunarMonth <= 13; ++lunarMonth) {
        for (const uint8_t leap : {0, 1}) {
          int32_t year = 0;
          uint16_t month = 0;
          uint16_t day = 0;
          LunarToSolar(lunarYear, lunarMonth, 15, leap, &year, &month, &day);
        }
      }
    }
  });
  EXPECT_EQ(seen, 0);
}

// Inputs that the model's table leaves to its search: outside -2085..2298, or
// not a date of its calendar.
TEST(NoAllocation, TheSearchAllocatesNothing) {
  const long seen = AllocationsDuring([] {
    // -2086 and 2299 are the first years past either end of the table.
    for (const int32_t year : {-3000, -2086, 2299, 5000}) {
      int32_t lunarYear = 0;
      int16_t lunarMonth = 0;
      int16_t lunarDay = 0;
      uint8_t leapMonth = 0;
      uint8_t longMonth = 0;
      SolarToLunar(year, 6, 15, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
      // The year is inside the table but February has no 31st, which is the other way to reach the
      // search.
      SolarToLunar(2024, 2, 31, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
      int32_t solarYear = 0;
      uint16_t month = 0;
      uint16_t day = 0;
      LunarToSolar(year, 6, 15, 0, &solarYear, &month, &day);
      // Lunar months have 29 or 30 days, so day 45 belongs to none.
      LunarToSolar(2024, 6, 45, 0, &solarYear, &month, &day);
    }
  });
  EXPECT_EQ(seen, 0);
}

TEST(NoAllocation, TheOfficialCalendarAllocatesNothing) {
  const long seen = AllocationsDuring([] {
    // 1899 and 2299 lie just outside the served years and months 0 and 13 are invalid, so the
    // refusals are measured too. 2033 has a leap eleventh month, which gives the leap flag a date
    // to find.
    for (const int32_t year : {1899, 1900, 2024, 2033, 2298, 2299}) {
      for (uint16_t month = 0; month <= 13; ++month) {
        int32_t lunarYear = 0;
        int16_t lunarMonth = 0;
        int16_t lunarDay = 0;
        uint8_t leapMonth = 0;
        uint8_t longMonth = 0;
        SolarToLunarOfficial(year, month, 15, &lunarYear, &lunarMonth, &lunarDay, &leapMonth,
                             &longMonth);
        for (const uint8_t leap : {0, 1}) {
          int32_t solarYear = 0;
          uint16_t solarMonth = 0;
          uint16_t day = 0;
          LunarToSolarOfficial(year, month, 15, leap, &solarYear, &solarMonth, &day);
        }
      }
    }
  });
  EXPECT_EQ(seen, 0);
}

}  // namespace
