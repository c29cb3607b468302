// SPDX-License-Identifier: MIT
// The parts of the generate command's run (generate_calendar.cpp), each in
// its own file: where a file of the years goes and what it is called
// (file_naming.cpp), and the writers of its three kinds of file, the plain
// file of the model (plain_file_writer.cpp), the valid file of the model
// (model_file_writer.cpp) and the file of the official calendar
// (official_file_writer.cpp), the last two through the writer of a file of
// lunar months (lunar_file_writer.cpp). Only generate/ includes it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "calendar/library_binding.h"
#include "calendar/lunar_calendar.h"
#include "generate/generate_calendar.h"
#include "generate/output_file.h"

namespace moonsheet {

// Where a file of the years goes, and its name as the messages show it.
struct FileTarget {
  std::filesystem::path path;
  std::string shownName;  // UTF-8
};

// Where the file of the years goes: the options' one file, else the file
// named by FileNameFor in the output folder (file_naming.cpp).
FileTarget TargetOf(const GenerateOptions& options, int32_t first, int32_t last);

// The years of each file: the whole range, or pieces of yearsPerFile years.
std::vector<std::pair<int32_t, int32_t>> FileRanges(int32_t startYear, int32_t endYear,
                                                    int32_t yearsPerFile);

// True once the options' stop was requested.
bool CancelRequested(const GenerateOptions& options);

// Ends a run that was asked to stop: its file was not committed.
GenerateOutcome Cancel(const MessageSink& showMessage, const GenerateOptions& options);

// The output of the file named fileName, as the options ask (the caller's
// opener, else the host's disk); null when it cannot be created.
std::unique_ptr<OutputFile> OpenOutput(const GenerateHost& host, const GenerateOptions& options,
                                       const std::filesystem::path& path,
                                       const std::string& fileName);

// The files of the years on the official calendar.
GenerateOutcome WriteOfficialFiles(const GenerateHost& host, int32_t startYear, int32_t endYear,
                                   const MessageSink& showMessage, const GenerateOptions& options);

// The valid files of the years on the model, from the library's answers.
GenerateOutcome WriteValidModelFiles(const GenerateHost& host, SolarToLunarFunction solarToLunar,
                                     int32_t startYear, int32_t endYear,
                                     const MessageSink& showMessage,
                                     const GenerateOptions& options);

// The plain files of the years, from the library's day-by-day answers.
GenerateOutcome WritePlainFiles(const GenerateHost& host, SolarToLunarFunction solarToLunar,
                                int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                                const GenerateOptions& options);

// A valid file, or a file of the official calendar: the day markers and the
// family days from the calendar's months, one file per range of years.
// months cover the years; dayMarkers are the day markers of the years.
GenerateOutcome WriteLunarFiles(const GenerateHost& host, const LunarCalendar& calendar,
                                const std::vector<LunarMonthSpan>& months,
                                std::vector<DayEvent> dayMarkers, int32_t startYear,
                                int32_t endYear, const MessageSink& showMessage,
                                const GenerateOptions& options);

}  // namespace moonsheet
