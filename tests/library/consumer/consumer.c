// SPDX-License-Identifier: MIT
/* Links Selenday directly and converts a date each way. */
#include <selenday.h>
#include <stdio.h>

int main(void) {
  int32_t lunarYear = 0;
  int16_t lunarMonth = 0;
  int16_t lunarDay = 0;
  uint8_t leapMonth = 9;
  uint8_t longMonth = 9;
  SolarToLunar(2024, 2, 10, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);

  int32_t solarYear = 0;
  uint16_t solarMonth = 0;
  uint16_t solarDay = 0;
  /* The first day of the leap second month of 2023. */
  LunarToSolar(2023, 2, 1, 1, &solarYear, &solarMonth, &solarDay);

  printf("2024-02-10 is lunar %d-%d-%d; lunar 2023 leap 2-1 is %d-%02u-%02u\n", lunarYear,
         lunarMonth, lunarDay, solarYear, solarMonth, solarDay);
  return (lunarYear == 2024 && lunarMonth == 1 && lunarDay == 1 && leapMonth == 0 &&
          longMonth == 0 && solarYear == 2023 && solarMonth == 3 && solarDay == 22)
             ? 0
             : 1;
}
