// SPDX-License-Identifier: MIT
// Family days on the lunar calendar, all of them: for the front ends that
// take everything at once. Each job has its own header: the events file's
// rows (events_file.h), the option lists (option_lists.h), the holidays and
// terms (holidays.h), the day markers (day_markers.h) and the file's events
// (family_events.h).
#pragma once

#include "family_days/day_markers.h"
#include "family_days/events_file.h"
#include "family_days/family_events.h"
#include "family_days/holidays.h"
#include "family_days/option_lists.h"
