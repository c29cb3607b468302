// SPDX-License-Identifier: MIT
/* A host that knows Selenday only by its header and loads it at run time. */
#include <dlfcn.h>
#include <selenday.h>
#include <stdio.h>

int main(int argc, char** argv) {
  // Exit status 2 means a wrong argument count; 1 means that the load, the lookup or the
  // conversion failed.
  if (argc != 2) {
    return 2;
  }
  // RTLD_NOW resolves undefined functions here, so a missing dependency fails the load instead of
  // a later call.
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  SolarToLunarFunction solarToLunar = (SolarToLunarFunction)dlsym(library, "SolarToLunar");
  if (solarToLunar == NULL) {
    fprintf(stderr, "SolarToLunar not found\n");
    return 1;
  }
  int32_t lunarYear = 0;
  int16_t lunarMonth = 0;
  int16_t lunarDay = 0;
  // The expected flags are both 0, so a flag left unwritten stays 9 and fails the final check.
  uint8_t leapMonth = 9;
  uint8_t longMonth = 9;
  solarToLunar(2024, 2, 10, &lunarYear, &lunarMonth, &lunarDay, &leapMonth, &longMonth);
  printf("2024-02-10 is lunar %d-%d-%d leap %d long %d\n", lunarYear, lunarMonth, lunarDay,
         leapMonth, longMonth);
  return (lunarYear == 2024 && lunarMonth == 1 && lunarDay == 1 && leapMonth == 0 && longMonth == 0)
             ? 0
             : 1;
}
