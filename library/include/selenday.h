// SPDX-License-Identifier: MIT
/*
 * Selenday: conversion between Gregorian dates and the Korean lunisolar
 * calendar.
 *
 * The library exports exactly these two functions. Both are reentrant, keep
 * no state between calls, allocate nothing and never change the caller's
 * floating-point settings. Neither validates its input nor reports errors.
 *
 * Every pointer argument must point to a valid object of its type, writable
 * by the call: a null or dangling pointer is undefined behaviour.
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

/* Pointer types for hosts that bind the library at run time. */
typedef void(SELENDAY_CALL* SolarToLunarFunction)(int32_t, uint16_t, uint16_t, int32_t*, int16_t*,
                                                  int16_t*, uint8_t*, uint8_t*);
typedef void(SELENDAY_CALL* LunarToSolarFunction)(int32_t, uint16_t, int16_t, uint8_t, int32_t*,
                                                  uint16_t*, uint16_t*);

#ifdef __cplusplus
}
#endif

#endif /* SELENDAY_H */
