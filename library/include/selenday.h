// SPDX-License-Identifier: MIT
/*
 * Selenday: conversion between Gregorian dates and the Korean lunisolar
 * calendar.
 *
 * The library exports four functions. All are reentrant, keep no state
 * between calls, allocate nothing and never change the caller's
 * floating-point settings.
 *
 * SolarToLunar and LunarToSolar compute the calendar's model for any year.
 * Neither validates its input nor reports errors. Every pointer argument must
 * point to a valid object of its type, writable by the call: a null or
 * dangling pointer is undefined behaviour.
 *
 * SolarToLunarOfficial and LunarToSolarOfficial give the official calendar,
 * computed from precise astronomy, for the solar dates 1900-01-01 to
 * 2298-12-31 (since version 1.2.0). They validate their input: each returns
 * SELENDAY_OK and writes every output, or returns one of the SELENDAY_ERROR_
 * codes below and writes nothing.
 */
#ifndef SELENDAY_H
#define SELENDAY_H

#include <stdint.h>

/* 32-bit Windows uses the stdcall convention; elsewhere the platform default. */
#if defined(_WIN32) && !defined(_WIN64)
#define SELENDAY_CALL __stdcall
#else
#define SELENDAY_CALL
#endif

#if defined(SELENDAY_BUILDING_LIBRARY) && !defined(_WIN32)
#define SELENDAY_API __attribute__((visibility("default")))
#else
/* On Windows the export table comes from the module-definition file. */
#define SELENDAY_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Converts the solar date year-month-day to its lunar date.
 *
 * lunarYear, lunarMonth, lunarDay and leapMonth are written on every call.
 * longMonth is written as 1 for a lunar month of 30 days and 0 for one of 29
 * days, and left unchanged otherwise.
 */
SELENDAY_API void SELENDAY_CALL SolarToLunar(int32_t year, uint16_t month, uint16_t day,
                                             int32_t* lunarYear, int16_t* lunarMonth,
                                             int16_t* lunarDay, uint8_t* leapMonth,
                                             uint8_t* longMonth);

/*
 * Converts a lunar date to its solar date. leapMonth 0 asks for the ordinary
 * month, any other value for the leap month of that number (or the ordinary
 * month when there is none). The three outputs are written together, or not
 * at all when the lunar year has no such month or lunarMonth is not 1 to 12.
 */
SELENDAY_API void SELENDAY_CALL LunarToSolar(int32_t lunarYear, uint16_t lunarMonth,
                                             int16_t lunarDay, uint8_t leapMonth, int32_t* year,
                                             uint16_t* month, uint16_t* day);

/* What SolarToLunarOfficial and LunarToSolarOfficial return. */
#define SELENDAY_OK 0
/* An output pointer is null. */
#define SELENDAY_ERROR_NULL_POINTER 1
/* The solar date is not a date of the Gregorian calendar (month 1 to 12, day
 * 1 to the month's last). */
#define SELENDAY_ERROR_INVALID_SOLAR_DATE 2
/* The solar date lies outside 1900-01-01 to 2298-12-31. */
#define SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE 3
/* The lunar month is not 1 to 12. */
#define SELENDAY_ERROR_MONTH_OUT_OF_RANGE 4
/* The lunar day is not 1 to 30. */
#define SELENDAY_ERROR_DAY_OUT_OF_RANGE 5
/* The lunar day is 30 and the month has 29 days. */
#define SELENDAY_ERROR_DAY_BEYOND_MONTH 6
/* The lunar year has no leap month of that number. */
#define SELENDAY_ERROR_NO_SUCH_LEAP_MONTH 7
/* The lunar date's solar day lies outside 1900-01-01 to 2298-12-31. */
#define SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE 8

/*
 * Converts the solar date year-month-day to its date in the official
 * calendar: lunarYear, lunarMonth (1 to 12), lunarDay (1 to 30), leapMonth
 * (1 for a leap month, else 0) and longMonth (1 for a month of 30 days, 0 for
 * one of 29). Returns SELENDAY_OK, or SELENDAY_ERROR_NULL_POINTER,
 * SELENDAY_ERROR_INVALID_SOLAR_DATE or SELENDAY_ERROR_SOLAR_DATE_OUT_OF_RANGE
 * and leaves every output unchanged.
 */
SELENDAY_API int32_t SELENDAY_CALL SolarToLunarOfficial(int32_t year, uint16_t month, uint16_t day,
                                                        int32_t* lunarYear, int16_t* lunarMonth,
                                                        int16_t* lunarDay, uint8_t* leapMonth,
                                                        uint8_t* longMonth);

/*
 * Converts a date of the official calendar to its solar date. leapMonth 0
 * asks for the ordinary month, any other value for the leap month of that
 * number. Returns SELENDAY_OK and writes year, month and day, or returns
 * SELENDAY_ERROR_NULL_POINTER, SELENDAY_ERROR_MONTH_OUT_OF_RANGE,
 * SELENDAY_ERROR_DAY_OUT_OF_RANGE, SELENDAY_ERROR_NO_SUCH_LEAP_MONTH,
 * SELENDAY_ERROR_DAY_BEYOND_MONTH or SELENDAY_ERROR_LUNAR_DATE_OUT_OF_RANGE
 * (also for a lunar year or month outside the served range) and leaves every
 * output unchanged.
 */
SELENDAY_API int32_t SELENDAY_CALL LunarToSolarOfficial(int32_t lunarYear, uint16_t lunarMonth,
                                                        int16_t lunarDay, uint8_t leapMonth,
                                                        int32_t* year, uint16_t* month,
                                                        uint16_t* day);

/* Pointer types for hosts that bind the library at run time. */
typedef void(SELENDAY_CALL* SolarToLunarFunction)(int32_t, uint16_t, uint16_t, int32_t*, int16_t*,
                                                  int16_t*, uint8_t*, uint8_t*);
typedef void(SELENDAY_CALL* LunarToSolarFunction)(int32_t, uint16_t, int16_t, uint8_t, int32_t*,
                                                  uint16_t*, uint16_t*);
typedef int32_t(SELENDAY_CALL* SolarToLunarOfficialFunction)(int32_t, uint16_t, uint16_t, int32_t*,
                                                             int16_t*, int16_t*, uint8_t*,
                                                             uint8_t*);
typedef int32_t(SELENDAY_CALL* LunarToSolarOfficialFunction)(int32_t, uint16_t, int16_t, uint8_t,
                                                             int32_t*, uint16_t*, uint16_t*);

#ifdef __cplusplus
}
#endif

#endif /* SELENDAY_H */
