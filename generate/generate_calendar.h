// SPDX-License-Identifier: MIT
// The generate command: converts every solar day of a range of years with
// Selenday's SolarToLunar and writes the kept lunar days to an iCalendar file.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar/library_binding.h"
#include "calendar_tables/calendar_limits.h"
#include "family_days/family_days.h"
#include "generate/message_texts.h"
#include "generate/output_file.h"

namespace moonsheet {

// Which calendar the file follows: the model from Selenday, loaded at run
// time, or the official calendar from the table of its engine's results.
using calendar_tables::CalendarKind;

// How a refusal of years the official calendar does not serve is worded.
enum class RangeWording : uint8_t {
  Generate,     // the generate command's text (the dialog's, the page's, the server's)
  CommandLine,  // one line that names the model's option (--calendar=model)
};

// Receives every text the command shows (UTF-8); each replaces the last.
using MessageSink = std::function<void(const std::string& text)>;

// What a user chooses for a file beside its years, as every front end offers
// it; ReadChoiceTexts (choice_texts.h) reads them from what the user typed.
struct FileChoices {
  // The calendar of the file. The official calendar serves 1900 to 2298, and
  // its file is always the valid one.
  CalendarKind calendar = CalendarKind::Official;
  // Anniversaries, holidays, terms, leap-month marks, reminders and day
  // markers. Any of them but the reminders, or GenerateOptions::strict,
  // makes the model's file a valid file too, which needs years from 1 on;
  // without them the model writes the plain file it always wrote.
  FamilyDayOptions family;
  // Where the file is written. Empty: the process's current directory.
  std::filesystem::path outputDirectory;
  // Threads that convert days; 0 uses every core. The file does not depend on it.
  unsigned threads = 0;
  // The calendar's name in a valid file, as the family gave it; empty: the
  // name of what it holds (GenerateOptions::calendarName).
  std::string calendarName;
  friend bool operator==(const FileChoices&, const FileChoices&) = default;
};

struct GenerateOptions {
  // The Selenday library to load, an absolute path. Empty: DefaultLibraryPath().
  std::filesystem::path libraryPath;
  // The model's SolarToLunar where it is linked in (the web page): when set,
  // no library is loaded.
  SolarToLunarFunction solarToLunar = nullptr;
  // The calendar, the family days, the folder and the threads.
  FileChoices choices;
  // Opens each file instead of a file in choices.outputDirectory (MemoryFiles
  // keeps them in memory). Empty: files on the disk, replaced safely.
  OutputOpener openFile;
  // Asks for the valid file (see lunar_file.h) on the model too.
  bool strict = false;
  // One file per this many solar years, each named after its own years; 0:
  // one file for the whole range.
  int32_t yearsPerFile = 0;
  // The one file to write, exactly this path (not with yearsPerFile); empty:
  // the file named by FileNameFor in choices.outputDirectory.
  std::filesystem::path outputFile;
  // The files the run reads (the events files). No file of the run may be
  // one of them; the program and the Selenday library are inputs too.
  std::vector<std::filesystem::path> inputFiles;
  // The language of the texts shown. The file itself does not depend on it.
  Language language = Language::Korean;
  // How a refusal of years the official calendar does not serve is worded.
  RangeWording rangeWording = RangeWording::Generate;
  // Called now and then with the years done and the years in the range.
  std::function<void(int64_t yearsDone, int64_t yearsTotal)> progress;
  // Asked now and then, on the thread that runs the command: once it returns
  // true the file being made is dropped (an existing file of its name stays
  // as it was) and the command ends with Cancelled. Files of earlier pieces
  // (yearsPerFile) that were already finished stay. Empty: never.
  std::function<bool()> cancelRequested;
  // The DTSTAMP of the events of a strict or valid file, instead of the time
  // of the run: made again from the same choices, the file keeps its bytes
  // (the server's feed, stamped with the calendar's last change).
  std::optional<std::chrono::sys_seconds> timestamp;
  // The calendar's name in a valid file (X-WR-CALNAME); empty: the name of
  // the calendar it follows.
  std::string calendarName;
  // How often subscribers fetch a valid file again, an iCalendar DURATION
  // written as REFRESH-INTERVAL and X-PUBLISHED-TTL; empty: neither.
  std::string refreshInterval;
  // The done and write-failed texts name the file by its full path (the
  // dialog's), not by its name alone (the command line's).
  bool fullPathInMessages = false;
};

enum class GenerateOutcome {
  Written,           // the done text was shown
  FirstAfterLast,    // rejected range
  OutOfRange,        // rejected range
  LibraryNotLoaded,  // the library could not be loaded
  ExportMissing,     // the library has no SolarToLunar; the progress text stays
  WriteFailed,       // the file could not be saved; nothing was left behind
  BeforeYearOne,     // a valid file was asked for years before 1
  OutsideCalendar,   // years the official calendar does not serve
  Cancelled,         // a stop was requested; the file being made was dropped
  TargetIsInput,     // a file of the run is one the run reads; nothing was written
  TargetNotAFile,    // a file of the run is a device, pipe, socket or folder; nothing was written
  YearOutsideCalendar,  // a year of birth or death the calendar does not serve
};

// True when the file is the valid one: always on the official calendar; on
// the model when the options ask for more than the plain file.
bool WantsValidFile(const GenerateOptions& options);

// The name of the file of the years: 음력calendarFIRST년01월~LAST년12월.ics,
// with the family days it carries before .ics (_가족 for anniversaries, _명절,
// _절기, and _날짜1-15-말일 or _날짜없음 for day markers other than the
// default), so that a file of family days is not replaced by a later run
// without them. A file of the day markers alone keeps the name it always
// had, on either calendar, plain or valid.
std::string FileNameFor(const GenerateOptions& options, int32_t firstYear, int32_t lastYear);

// The name of the file's calendar in a calendar client's list, from what the
// file holds: "가족 음력 행사" for family days alone, "음력 날짜" for day
// markers alone, "가족 행사 · 명절 · 음력 날짜" for those three; the model's
// with " (모델 음력)" after it.
std::string CalendarNameFor(const GenerateOptions& options);

// The file of the years as the messages name it with fullPathInMessages:
// its absolute path in normal form, UTF-8.
std::string FullFilePathFor(const GenerateOptions& options, int32_t firstYear, int32_t lastYear);

// Runs the command: files on the disk, replaced safely, and the model from
// the Selenday library (generate_on_disk.cpp, the command line's and the
// dialog's), unless the options open the files and give the model.
GenerateOutcome GenerateCalendar(int32_t startYear, int32_t endYear, const MessageSink& showMessage,
                                 const GenerateOptions& options = {});

// What the command needs of the operating system, where the options do not
// give it: the disk for its files and the library for the model. A host
// without them (the web page's, all null) runs only with
// GenerateOptions::openFile and GenerateOptions::solarToLunar set; without
// them its files cannot be written (WriteFailed) and the model cannot be
// loaded (LibraryNotLoaded).
// What the host finds of a file the run would write.
enum class TargetCheck {
  Writable,
  NotWritable,  // its folder or its mode bits keep it from this user
  AnInput,      // the same file (device and inode) as one of the inputs
  NotAFile,     // an existing device, pipe, socket or folder
};

struct GenerateHost {
  // Whether the file at the path may be written, given the files the run
  // reads (checked for every file before the first is written).
  TargetCheck (*checkTarget)(const std::filesystem::path& path,
                             const std::vector<std::filesystem::path>& inputs) = nullptr;
  // The file at the path, replaced only when committed; null when it cannot
  // be created.
  std::unique_ptr<OutputFile> (*openDiskFile)(const std::filesystem::path& path) = nullptr;
  // Loads the library at the path and binds its SolarToLunar.
  SelendayBinding (*bindLibrary)(const std::filesystem::path& libraryPath) = nullptr;
  // The library to load when the options name none.
  std::filesystem::path (*defaultLibraryPath)() = nullptr;
};

// GenerateCalendar with the host given.
GenerateOutcome GenerateCalendarWith(const GenerateHost& host, int32_t startYear, int32_t endYear,
                                     const MessageSink& showMessage,
                                     const GenerateOptions& options);

}  // namespace moonsheet
