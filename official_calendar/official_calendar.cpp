#include "official_calendar.h"

#include <stdexcept>

namespace official_calendar {

std::vector<LunarMonth> MonthsCovering(int32_t, int32_t, unsigned) {
  throw std::logic_error("the official calendar is not built yet");
}

std::vector<TermDay> TermsOfYear(int32_t) {
  throw std::logic_error("the official calendar is not built yet");
}

}  // namespace official_calendar
