// SPDX-License-Identifier: MIT
#include "family_days/events_file.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "calendar/lunar_calendar.h"
#include "family_days/event_texts.h"
#include "family_days/option_lists.h"
#include "platform/small_file_reading.h"
#include "text/safe_text.h"
#include "text/text_characters.h"

namespace moonsheet {
namespace {

// Splits the name from the date in a --event value; the last one counts.
constexpr char kOptionSeparator = '=';
// Starts a comment line of an events file.
constexpr char kCommentMark = '#';
// The UTF-8 byte-order mark some editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Bounds the month of a leap date too: the leap mark goes into a flag and the month keeps its
// plain number, so 윤12.1 passes this bound and 13.1 does not.
constexpr int16_t kMonthsInYear = 12;

// Separates the options of an anniversary from its date and from each other.
constexpr char kDateOptionSeparator = '/';
// The option words of an anniversary's date, Korean and English alike; lines
// are written with the first.
constexpr std::array<std::string_view, 2> kEveWords = {"전날", "eve"};
// The colon belongs to the word, so what OptionValue hands on is the bare list, and 알림 without a
// colon matches no word and is refused as an unknown option.
constexpr std::array<std::string_view, 2> kReminderWords = {"알림:", "remind:"};
constexpr std::array<std::string_view, 2> kBornWords = {"생년:", "born:"};
constexpr std::array<std::string_view, 2> kDiedWords = {"별세:", "died:"};
// Puts the time of day after a reminder list: 알림:1@18:00.
constexpr char kReminderTimeMark = '@';
// What a row's line writes for a character of a field that would change the
// line's meaning where it stands (see FormatFamilyRow): both are refused
// there, the one in a name as a control, the other in a date, year or list.
constexpr char kNameStandIn = '\v';
constexpr char kFieldStandIn = ';';

// A refusal without its source or line, which the callers add. CheckName sets the offset for a
// refused character; the date parsers leave it 0, and their callers do not use it.
struct DateProblem {
  AnniversaryError error;
  std::string what;
  std::size_t offset = 0;  // of the fault, in bytes from the start of the text checked
};

// The option's value after one of the words, or nothing when it starts with none.
template <std::size_t N>
std::optional<std::string_view> OptionValue(std::string_view option,
                                            const std::array<std::string_view, N>& words) {
  for (const std::string_view word : words) {
    if (option.starts_with(word)) {
      return option.substr(word.size());
    }
  }
  return std::nullopt;
}

// "LIST" or "LIST@HH:MM" into the anniversary's reminders and their time.
std::optional<DateProblem> ParseReminderOption(std::string_view value, Anniversary& anniversary,
                                               const EventTexts& texts) {
  // With no @, find gives npos and the substr below takes the whole value. For "1@18:00", at is 1:
  // the list is "1" and the time "18:00".
  const std::size_t at = value.find(kReminderTimeMark);
  anniversary.reminders = ParseReminderList(value.substr(0, at));
  // An unset result is a list that could not be read. A list that asks for none is set but empty,
  // so it passes here and later overrides the family's reminders.
  if (!anniversary.reminders) {
    return DateProblem{AnniversaryError::Option,
                       FormatText(texts.reminders, {std::to_string(kMaxReminderDays),
                                                    std::to_string(kMaxReminders)})};
  }
  if (at != std::string_view::npos) {
    // Two refusals share one message: a time that does not read, and a good time after an empty
    // list, as in 없음@18:00.
    anniversary.reminderMinute = ParseTimeOfDay(value.substr(at + 1));
    // A time of no reminder means nothing: refused rather than dropped.
    if (!anniversary.reminderMinute || anniversary.reminders->empty()) {
      return DateProblem{AnniversaryError::Option, std::string(texts.reminderTime)};
    }
  }
  return std::nullopt;
}

// The options after the date: /전날, /생년:YEAR, /별세:YEAR and /알림:LIST,
// each at most once.
std::optional<DateProblem> ParseDateOptions(std::string_view text, Anniversary& anniversary,
                                            const EventTexts& texts) {
  // Each round starts with text at a slash: the one the caller left in front, then the one that
  // ended the previous option. From "/전날/알림:1" the first round takes 전날 and leaves "/알림:1". A
  // slash with nothing after it gives an empty option, which ends in the last branch as unknown.
  while (!text.empty()) {
    text.remove_prefix(1);  // the separator
    const std::string_view option = text.substr(0, text.find(kDateOptionSeparator));
    text.remove_prefix(option.size());
    const std::optional<std::string_view> reminders = OptionValue(option, kReminderWords);
    const std::optional<std::string_view> born = OptionValue(option, kBornWords);
    const std::optional<std::string_view> died = OptionValue(option, kDiedWords);
    // The "not yet set" tests in these branches refuse repeats: a second 전날 or 알림 falls through to
    // the last branch. A first 알림:없음 counts as well, since it leaves the list set though empty.
    // This relies on the caller passing an anniversary whose options are still unset.
    if (std::find(kEveWords.begin(), kEveWords.end(), option) != kEveWords.end() &&
        !anniversary.eve) {
      anniversary.eve = true;
    } else if (reminders && !anniversary.reminders) {
      if (auto bad = ParseReminderOption(*reminders, anniversary, texts)) {
        return bad;
      }
    } else if ((born && !anniversary.bornYear) || (died && !anniversary.diedYear)) {
      const std::optional<int32_t> year = ParseEventYear(born ? *born : *died);
      if (!year) {
        return DateProblem{AnniversaryError::Year, std::string(texts.year)};
      }
      (born ? anniversary.bornYear : anniversary.diedYear) = year;
    } else {
      return DateProblem{AnniversaryError::Option, std::string(texts.dateOption)};
    }
  }
  return std::nullopt;
}

std::optional<DateProblem> ParseMonthDay(std::string_view text, Anniversary& anniversary,
                                         const EventTexts& texts);

// "M.D" or "윤M.D", with its options, into the anniversary's month, day,
// leap flag, eve and reminders.
std::optional<DateProblem> ParseLunarMonthDay(std::string_view text, Anniversary& anniversary,
                                              const EventTexts& texts) {
  // The date first, so that a date written otherwise (3/15) reads as one.
  const std::size_t options = text.find(kDateOptionSeparator);
  // In "3/15" the part before the slash is "3", which has no dot, so the user is told about the
  // date's form and not about an unknown option 15.
  if (auto bad = ParseMonthDay(text.substr(0, options), anniversary, texts)) {
    return bad;
  }
  if (options == std::string_view::npos) {
    return std::nullopt;
  }
  // The slash stays at the front of what is passed on, because ParseDateOptions drops one byte
  // before it reads an option.
  return ParseDateOptions(text.substr(options), anniversary, texts);
}

// "M.D" or "윤M.D" into the anniversary's month, day and leap flag.
std::optional<DateProblem> ParseMonthDay(std::string_view text, Anniversary& anniversary,
                                         const EventTexts& texts) {
  anniversary.leap = text.starts_with(kLeapMark);
  if (anniversary.leap) {
    text.remove_prefix(kLeapMark.size());
  }
  // Splits at the first dot, so in "3.1.5" the day's text is "1.5", which is no whole number.
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) {
    return DateProblem{AnniversaryError::Syntax, std::string(texts.syntax)};
  }
  const std::optional<int> month = ParseSmallNumber(text.substr(0, dot));
  const std::optional<int> day = ParseSmallNumber(text.substr(dot + 1));
  if (!month || !day) {
    return DateProblem{AnniversaryError::Syntax, std::string(texts.syntax)};
  }
  // Numbers out of range get their own errors, apart from text that is no number. The month is
  // tested first, so 13.31 is reported as a bad month and 3.31 as a bad day.
  if (*month < 1 || *month > kMonthsInYear) {
    return DateProblem{AnniversaryError::Month, std::string(texts.month)};
  }
  if (*day < 1 || *day > kLongestLunarMonth) {
    return DateProblem{AnniversaryError::Day, std::string(texts.day)};
  }
  // Stored after both range checks, so the narrowing loses nothing and a refused date leaves the
  // month and day as they were.
  anniversary.month = static_cast<int16_t>(*month);
  anniversary.day = static_cast<int16_t>(*day);
  return std::nullopt;
}

// Expects a name already trimmed and checked as UTF-8, as both callers pass it. The offset it
// returns counts from the start of the name, so a caller must add the name's own position.
std::optional<DateProblem> CheckName(std::string_view name, const EventTexts& texts) {
  if (name.empty()) {
    return DateProblem{AnniversaryError::EmptyName, std::string(texts.emptyName)};
  }
  if (const std::optional<std::size_t> refused = FirstRefusedNameCharacter(name)) {
    // The message quotes the whole character, not its first byte, which alone would be broken
    // UTF-8. One byte is the fallback if nothing decodes there.
    const std::optional<DecodedCharacter> character = DecodeUtf8At(name, *refused);
    const std::size_t length = character ? character->length : 1;
    return DateProblem{
        AnniversaryError::ControlCharacter,
        FormatText(texts.refusedCharacter, {SafeText(name.substr(*refused, length))}), *refused};
  }
  return std::nullopt;
}

// Reads one line of an events file, without its LF: line lineNumber of
// source. Sets row to the line's anniversary, or leaves it empty for a blank
// or comment line; rowsBefore rows already read count against
// kMaxFamilyRows.
std::optional<AnniversaryProblem> ReadEventsLine(std::string_view rawLine, std::string_view source,
                                                 std::size_t lineNumber, std::size_t rowsBefore,
                                                 const EventTexts& texts,
                                                 std::optional<Anniversary>& row) {
  // Builds "source:line:column: what". The offset must count from the start of rawLine, not of the
  // trimmed line, or the column would be off by the indentation.
  const auto problem = [&](AnniversaryError error, std::string_view what, std::size_t offset) {
    return AnniversaryProblem{
        error, SafeText(source, kPathCharacters) + ":" + std::to_string(lineNumber) + ":" +
                   std::to_string(ColumnAt(rawLine, offset)) + ": " + std::string(what)};
  };
  // Tested before anything is parsed, so it holds for comment lines too, and a CR before the line
  // end counts. Bytes 0 to 4095 fit; the offset 4096 points at the first byte too many.
  if (rawLine.size() > kMaxEventsLineBytes) {
    return problem(AnniversaryError::TooLong,
                   FormatText(texts.lineTooLong, {std::to_string(kMaxEventsLineBytes)}),
                   kMaxEventsLineBytes);
  }
  if (const std::optional<std::size_t> invalid = FirstInvalidUtf8(rawLine)) {
    return problem(AnniversaryError::InvalidUtf8, texts.notUtf8, *invalid);
  }
  // Trimming also takes the CR of a CR LF line end, which no other step here removes. It comes
  // after the UTF-8 check, so a comment line that is not UTF-8 is still refused.
  const std::string_view line = TrimListBlanks(rawLine);
  if (line.empty() || line.front() == kCommentMark) {
    return std::nullopt;
  }
  // Valid because line is a view into rawLine: the distance between the two is the indentation in
  // bytes, needed to turn offsets in line into offsets in rawLine.
  const auto lineStart = static_cast<std::size_t>(line.data() - rawLine.data());
  // The date with its options runs to the first blank, so neither may hold one; the name is all
  // the rest. In "3.5 A B", blank is 3, the date is "3.5" and the name "A B".
  const std::size_t blank = std::find_if(line.begin(), line.end(), IsListBlank) - line.begin();
  Anniversary anniversary;
  if (auto bad = ParseLunarMonthDay(line.substr(0, blank), anniversary, texts)) {
    return problem(bad->error, bad->what + ": " + SafeText(line), lineStart);
  }
  // When the line ends with the date, name is a literal that does not point into line. That is why
  // the pointer difference below is taken for a name that is not empty, and a missing name is
  // reported at the end of the line.
  const std::string_view name = blank < line.size() ? TrimListBlanks(line.substr(blank)) : "";
  if (auto bad = CheckName(name, texts)) {
    const std::size_t nameStart =
        name.empty() ? line.size() : static_cast<std::size_t>(name.data() - line.data());
    // Three offsets add up to a place in rawLine: for "  3.5 A" followed by a vertical tab and B,
    // indentation 2, name at 4 and fault at 1 give 7.
    return problem(bad->error, bad->what + ": " + SafeText(line),
                   lineStart + nameStart + bad->offset);
  }
  anniversary.name = std::string(name);
  // Checked last, so a faulty line past the limit reports its own fault, and blank or comment
  // lines there do no harm. With 999 rows before it a row is taken; with 1000 it is refused.
  if (rowsBefore >= kMaxFamilyRows) {
    return problem(AnniversaryError::TooLong,
                   FormatText(texts.tooManyRows, {std::to_string(kMaxFamilyRows)}), lineStart);
  }
  row = std::move(anniversary);
  return std::nullopt;
}

// A month or a day of a row as its line writes it: without the blanks around
// it, and with anything but a digit or a minus sign stood in for.
std::string DateFieldText(std::string_view text) {
  std::string written;
  // Works byte by byte: "윤6" becomes ";;;6", as 윤 is three bytes. A blank inside the text is stood
  // in for too, since it would otherwise end the date early and push the rest into the name.
  for (const char c : TrimListBlanks(text)) {
    written += (c >= '0' && c <= '9') || c == '-' ? c : kFieldStandIn;
  }
  return written;
}

// A year or the reminder list of a row as its line writes it: without
// blanks, and with a slash or a line break stood in for.
std::string OptionFieldText(std::string_view text) {
  std::string written;
  for (const char c : text) {
    // A blank left in would end the date in ReadEventsLine, so "7, 1" becomes "7,1". A slash would
    // start another option, so "1/전날" becomes "1;전날" and is refused as a list.
    if (!IsListBlank(c)) {
      written += c == kDateOptionSeparator || c == '\n' ? kFieldStandIn : c;
    }
  }
  return written;
}

// The field of a row whose line the reader refused with the error.
FamilyRowField FieldOfProblem(const FamilyRowFields& row, AnniversaryError error) {
  // The reader judges the line as a whole and does not say which field was wrong, so the field is
  // worked out here from the error and by testing the row's fields again in the order the line
  // holds them.
  switch (error) {
    case AnniversaryError::Syntax:
      // If the month reads as a number the day must be at fault: month "3" with day "x" gives Day,
      // and an empty month gives Month.
      return ParseSmallNumber(DateFieldText(row.month)) ? FamilyRowField::Day
                                                        : FamilyRowField::Month;
    case AnniversaryError::Month:
      return FamilyRowField::Month;
    case AnniversaryError::Day:
      return FamilyRowField::Day;
    case AnniversaryError::Option:
      return FamilyRowField::Reminders;  // the only option that is text
    case AnniversaryError::Year: {
      // FormatFamilyRow writes the birth before the death, and the reader stops at the first bad
      // year. The death is to blame when the birth was left out or reads well; with both bad, the
      // birth is named.
      const std::string born = OptionFieldText(row.born);
      return born.empty() || ParseEventYear(born) ? FamilyRowField::Died : FamilyRowField::Born;
    }
    case AnniversaryError::InvalidUtf8:
      // The name is not in the list: it is the answer when the other fields are valid. The pairs
      // hold pointers, so no field is copied.
      for (const auto& [field, text] :
           {std::pair{FamilyRowField::Month, &row.month}, std::pair{FamilyRowField::Day, &row.day},
            std::pair{FamilyRowField::Reminders, &row.reminders},
            std::pair{FamilyRowField::Born, &row.born},
            std::pair{FamilyRowField::Died, &row.died}}) {
        if (!IsValidUtf8(*text)) {
          return field;
        }
      }
      return FamilyRowField::Name;
    // TooLong may come from the row limit or from the length of the whole line, so no single field
    // is to blame; it is put on the name.
    case AnniversaryError::EmptyName:
    case AnniversaryError::ControlCharacter:
    case AnniversaryError::Unreadable:
    case AnniversaryError::TooLong:
      break;
  }
  return FamilyRowField::Name;
}

}  // namespace

bool IsValidUtf8(std::string_view text) { return !FirstInvalidUtf8(text).has_value(); }

// All or nothing: rows gather in parsed and reach anniversaries after the last line has been read,
// so a problem on any line leaves the caller's list as it was.
std::optional<AnniversaryProblem> ParseEventsText(std::string_view text, std::string_view source,
                                                  std::vector<Anniversary>& anniversaries,
                                                  Language language) {
  const EventTexts& texts = EventTextsFor(language);
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<Anniversary> parsed;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view rawLine = text.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0 on a last line with no LF, nothing would be
    // removed and the loop would not end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::optional<Anniversary> row;
    if (auto problem = ReadEventsLine(rawLine, source, lineNumber,
                                      anniversaries.size() + parsed.size(), texts, row)) {
      return problem;
    }
    // Blank and comment lines leave row empty but have been counted in lineNumber, so messages
    // match the lines an editor shows.
    if (row) {
      parsed.push_back(std::move(*row));
    }
  }
  anniversaries.insert(anniversaries.end(), std::make_move_iterator(parsed.begin()),
                       std::make_move_iterator(parsed.end()));
  return std::nullopt;
}

std::string_view FamilyListSource(Language language) {
  return language == Language::English ? "family list" : "가족 목록";
}

FamilyRowFields FieldsOfAnniversary(const Anniversary& anniversary) {
  // Filled by position: name, month, day, leap, eve. The order of the members of FamilyRowFields
  // matters here.
  FamilyRowFields row{anniversary.name, std::to_string(anniversary.month),
                      std::to_string(anniversary.day), anniversary.leap, anniversary.eve};
  // A set but empty list is written as 없음, while an unset one leaves the field empty. The two must
  // stay apart: the first asks for no reminders, the second for the family's.
  if (anniversary.reminders) {
    row.reminders = FormatReminderList(*anniversary.reminders);
    // A time is left out after an empty list, because ParseReminderOption would refuse 없음@18:00 on
    // the way back.
    if (anniversary.reminderMinute && !anniversary.reminders->empty()) {
      row.reminders += kReminderTimeMark;
      row.reminders += FormatTimeOfDay(*anniversary.reminderMinute);
    }
  }
  if (anniversary.bornYear) {
    row.born = std::to_string(*anniversary.bornYear);
  }
  if (anniversary.diedYear) {
    row.died = std::to_string(*anniversary.diedYear);
  }
  return row;
}

// A leap row with month 6, day 10, born 1956, reminders "7, 1" and name A gives
// "윤6.10/생년:1956/알림:7,1 A". Nothing is checked here; bad fields show up when the line is read.
std::string FormatFamilyRow(const FamilyRowFields& row) {
  std::string line = row.leap ? std::string(kLeapMark) : std::string();
  line += DateFieldText(row.month);
  line += '.';
  line += DateFieldText(row.day);
  if (row.eve) {
    line += kDateOptionSeparator;
    line += kEveWords.front();
  }
  const auto addOption = [&line](std::string_view word, std::string_view value) {
    const std::string written = OptionFieldText(value);
    // Tested after the blanks are dropped, so a field of blanks alone is left out too. Its word
    // with no value behind it would be refused by the reader.
    if (!written.empty()) {
      line += kDateOptionSeparator;
      line += word;
      line += written;
    }
  };
  addOption(kBornWords.front(), row.born);
  addOption(kDiedWords.front(), row.died);
  addOption(kReminderWords.front(), row.reminders);
  line += ' ';
  // An LF would split the row into two lines of the file, and a CR at the end would be trimmed
  // away as part of the line end. As a vertical tab, either gets the row refused.
  for (const char c : row.name) {
    line += c == '\n' || c == '\r' ? kNameStandIn : c;
  }
  return line;
}

std::string FormatEventsLine(const Anniversary& anniversary) {
  return FormatFamilyRow(FieldsOfAnniversary(anniversary));
}

std::optional<FamilyRowProblem> ReadFamilyRow(const FamilyRowFields& row, std::string_view source,
                                              std::size_t lineNumber,
                                              std::vector<Anniversary>& anniversaries,
                                              Language language) {
  const EventTexts& texts = EventTextsFor(language);
  std::optional<Anniversary> read;
  // Writing the row as a line and reading that back gives a table the same limits and messages as
  // a file. The temporary line may go after this call, because the problem and the anniversary
  // hold their own strings.
  if (auto problem = ReadEventsLine(FormatFamilyRow(row), source, lineNumber, anniversaries.size(),
                                    texts, read)) {
    return FamilyRowProblem{problem->error, FieldOfProblem(row, problem->error),
                            std::move(problem->message)};
  }
  // A row's line starts with its date: never blank, never a comment.
  anniversaries.push_back(std::move(read.value()));
  return std::nullopt;
}

// Carries no line number, unlike the other TooLong problems of a file, since the limit concerns
// the file as a whole.
AnniversaryProblem EventsFileTooLarge(std::string_view source, Language language) {
  return AnniversaryProblem{
      AnniversaryError::TooLong,
      SafeText(source, kPathCharacters) + ": " +
          FormatText(EventTextsFor(language).tooLarge, {std::to_string(kMaxEventsFileBytes)})};
}

std::optional<AnniversaryProblem> ReadEventsFile(const std::filesystem::path& file,
                                                 std::vector<Anniversary>& anniversaries,
                                                 Language language) {
  const EventTexts& texts = EventTextsFor(language);
  // Gives the name in UTF-8 whatever encoding the platform uses for paths; the next line copies
  // its bytes into a plain string.
  const std::u8string utf8Name = file.u8string();
  const std::string source(utf8Name.begin(), utf8Name.end());
  const std::string shown = SafeText(source, kPathCharacters);
  const platform::SmallFile read = platform::ReadSmallFile(file, kMaxEventsFileBytes);
  switch (read.result) {
    case platform::SmallFileResult::Read:
      // Passes source and not shown: ParseEventsText puts the name through SafeText itself, and
      // doing so twice could alter it again.
      return ParseEventsText(read.content, source, anniversaries, language);
    case platform::SmallFileResult::Missing:
    case platform::SmallFileResult::NoPermission:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": " + std::string(texts.unreadable)};
    case platform::SmallFileResult::Folder:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": " + std::string(texts.folder)};
    case platform::SmallFileResult::NotAFile:
      return AnniversaryProblem{AnniversaryError::Unreadable,
                                shown + ": " + std::string(texts.notAFile)};
    case platform::SmallFileResult::TooLarge:
      return EventsFileTooLarge(source, language);
    case platform::SmallFileResult::ReadError:
      // Leaves the switch for the return below it, which adds what the system said.
      break;
  }
  return AnniversaryProblem{AnniversaryError::Unreadable,
                            shown + ": " + FormatText(texts.readError, {SafeText(read.detail)})};
}

std::optional<Anniversary> ParseMonthDayText(std::string_view text) {
  Anniversary date;
  // A value here means a refusal, so the test reads the other way round. The language makes no
  // difference, as the message is dropped. Options are not split off: in "3.5/전날" the day's text
  // is "5/전날", and the result is nothing.
  if (ParseMonthDay(text, date, EventTextsFor(Language::Korean))) {
    return std::nullopt;
  }
  return date;
}

std::optional<AnniversaryProblem> ParseEventOption(std::string_view text,
                                                   std::vector<Anniversary>& anniversaries,
                                                   Language language) {
  const EventTexts& texts = EventTextsFor(language);
  const std::string source = "--event \"" + SafeText(text) + "\"";
  // Offsets count from the start of text, the whole value, and not from the name or the date
  // within it.
  const auto atColumn = [&](std::string_view what, std::size_t offset) {
    return source + ": " +
           FormatText(texts.atColumn, {what, std::to_string(ColumnAt(text, offset))});
  };
  if (const std::optional<std::size_t> invalid = FirstInvalidUtf8(text)) {
    return AnniversaryProblem{AnniversaryError::InvalidUtf8, atColumn(texts.notUtf8, *invalid)};
  }
  // Searching from the end lets a name hold the separator itself: "A=B=3.5" splits at 3 into the
  // name "A=B" and the date "3.5".
  const std::size_t separator = text.rfind(kOptionSeparator);
  if (separator == std::string_view::npos) {
    return AnniversaryProblem{AnniversaryError::Syntax,
                              source + ": " + std::string(texts.optionSyntax)};
  }
  Anniversary anniversary;
  // The date is read before the name, so a value with both wrong reports the date. It is not cut
  // at a blank as in a file's line: all that follows the separator, trimmed, has to be the date
  // and its options.
  if (auto bad =
          ParseLunarMonthDay(TrimListBlanks(text.substr(separator + 1)), anniversary, texts)) {
    return AnniversaryProblem{bad->error, source + ": " + bad->what};
  }
  const std::string_view name = TrimListBlanks(text.substr(0, separator));
  if (auto bad = CheckName(name, texts)) {
    // name is a view into text, so the distance is its place in the value: 2 for "  A=3.5".
    const auto nameStart = static_cast<std::size_t>(name.data() - text.data());
    return AnniversaryProblem{bad->error, atColumn(bad->what, nameStart + bad->offset)};
  }
  // As in a file, the limit comes after the other checks, and nothing has been appended when a
  // problem is returned.
  if (anniversaries.size() >= kMaxFamilyRows) {
    return AnniversaryProblem{
        AnniversaryError::TooLong,
        source + ": " + FormatText(texts.tooManyRows, {std::to_string(kMaxFamilyRows)})};
  }
  anniversary.name = std::string(name);
  anniversaries.push_back(std::move(anniversary));
  return std::nullopt;
}

// Writes the numbers as given, with no range check and no padding: 3 and 5 give "3.5". For a month
// and day in range, ParseMonthDayText reads the result back.
std::string FormatMonthDay(int16_t month, int16_t day, bool leap) {
  std::string title = leap ? std::string(kLeapMark) : std::string();
  title += std::to_string(month);
  title += '.';
  title += std::to_string(day);
  return title;
}

}  // namespace moonsheet
