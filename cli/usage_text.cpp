// SPDX-License-Identifier: MIT
#include "cli/usage_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>

#include "calendar/model_calendar.h"
#include "calendar_tables/calendar_limits.h"

namespace moonsheet::cli {
namespace {

using calendar_tables::CalendarKind;
using calendar_tables::LimitsOf;

// The markers a usage text writes for the years of the calendars, which
// WithYears fills from the table of the years each calendar serves.
constexpr std::string_view kOfficialYears = "{official}";  // FIRST to LAST
constexpr std::string_view kModelYears = "{model}";        // FIRST to LAST
// A single year rather than a range, for sentences such as "years before 1900" that need only the
// start of the official calendar. It is written without padding, like the years of {official} and
// {model}.
constexpr std::string_view kOfficialFirstYear = "{official first}";
constexpr std::string_view kOfficialDays = "{official days}";  // the solar days it converts
// Filled from ModelCalendar::kFirstYear and kLastYear, while {model} is filled from
// LimitsOf(CalendarKind::Model).
constexpr std::string_view kModelDays = "{model days}";        // the solar days it converts
// Each marker includes its closing brace, so none is a prefix of another: "{official}" does not
// match at "{official first}", because the characters after "official" differ. The order of this
// list and of the values in WithYears therefore does not matter. A new marker without the closing
// brace could break that.
constexpr std::string_view kYearMarkers[] = {kOfficialYears, kModelYears, kOfficialFirstYear,
                                             kOfficialDays, kModelDays};

// A usage text in which every brace opens one of kYearMarkers, checked when
// the program is compiled: a misspelt marker does not compile.
class YearsText {
 public:
  // Implicit, so that the texts below stay plain literals.
  template <std::size_t N>
  consteval YearsText(const char (&text)[N]) : text_(text, N - 1) {
    // Visits each opening brace in turn, starting the next search one character after the last one
    // found. Closing braces are not looked at on their own, so a lone one passes the check and is
    // printed as it stands. The view is N - 1 characters long because N counts the literal's
    // terminating null.
    for (std::size_t at = text_.find('{'); at != std::string_view::npos;
         at = text_.find('{', at + 1)) {
      bool known = false;
      for (const std::string_view marker : kYearMarkers) {
        // The comparison starts at the brace and covers the whole marker, so "{model}" and "{model
        // days}" are both known, while "{model day}" matches neither.
        known = known || text_.substr(at).starts_with(marker);
      }
      if (!known) {
        // The constructor is consteval and runs only during compilation, where reaching a throw
        // ends the constant evaluation with an error. It is never an exception that the running
        // program has to catch.
        throw "a usage text names years by a marker of kYearMarkers";
      }
    }
  }
  std::string_view Text() const { return text_; }

 private:
  // Views the literal without copying it. The result of a consteval constructor may only point to
  // objects with static storage, so the view stays valid however long a YearsText lives.
  std::string_view text_;
};

// A year of a solar date, in at least four digits (0001).
std::string DateYear(int32_t year) {
  // The longest int32_t, -2147483648, takes 11 characters and a terminating null, so 16 bytes hold
  // any year without truncation.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(year));
  // The array is converted to a new std::string here, so the result does not refer to the local
  // buffer.
  return digits;
}

// The text with its markers replaced by the years, the first and the last of
// each range joined by between.
std::string WithYears(YearsText text, std::string_view between) {
  // The limits are read each time the text is built, so a change to a calendar's first or last
  // year reaches both languages without an edit to the help texts.
  const calendar_tables::CalendarLimits official = LimitsOf(CalendarKind::Official);
  const calendar_tables::CalendarLimits model = LimitsOf(CalendarKind::Model);
  // Gives plain years: 5 and 2050 joined by " to " become "5 to 2050". append returns a reference
  // to the temporary string, but the lambda's deduced return type is std::string, so the text is
  // copied out before the temporary ends. A return type that keeps the reference would leave it
  // dangling.
  const auto years = [between](int32_t first, int32_t last) {
    return std::to_string(first).append(between).append(std::to_string(last));
  };
  // Gives whole solar days, from January 1 of the first year to December 31 of the last. The years
  // are padded here, unlike in years above: 5 and 2050 joined by "~" become
  // "0005-01-01~2050-12-31".
  const auto days = [between](int32_t first, int32_t last) {
    return DateYear(first).append("-01-01").append(between).append(DateYear(last)).append("-12-31");
  };
  // Pairs each marker with its finished text. Every entry of kYearMarkers needs a pair here as
  // well: YearsText checks a text against that list only, so a marker without a pair would compile
  // and then appear in the help with its braces.
  const std::pair<std::string_view, std::string> values[] = {
      {kOfficialYears, years(official.firstYear, official.lastYear)},
      {kModelYears, years(model.firstYear, model.lastYear)},
      {kOfficialFirstYear, std::to_string(official.firstYear)},
      {kOfficialDays, days(official.firstYear, official.lastYear)},
      {kModelDays, days(ModelCalendar::kFirstYear, ModelCalendar::kLastYear)},
  };
  const std::string_view pattern = text.Text();
  std::string filled;
  // Only a first estimate of the size: a replacement may be longer than its marker, and the string
  // then grows as needed.
  filled.reserve(pattern.size());
  // The header has no step because the body advances by one byte or by a whole marker. In
  // "({model})" the parenthesis is copied and at becomes 1; the marker's 7 characters are then
  // replaced and at becomes 8, the closing parenthesis.
  for (std::size_t at = 0; at < pattern.size();) {
    const auto value = std::find_if(std::begin(values), std::end(values), [&](const auto& entry) {
      return pattern.substr(at).starts_with(entry.first);
    });
    if (value == std::end(values)) {
      // Copies one byte, not one character. Korean text survives this because all bytes are copied
      // in order, and a marker cannot match inside a character: it starts with an ASCII brace, a
      // byte that UTF-8 never uses within a multibyte sequence.
      filled += pattern[at++];
    } else {
      // The replacement goes straight to the output and is not searched again, so a value is never
      // expanded twice.
      filled += value->second;
      at += value->first.size();
    }
  }
  return filled;
}

// The usage lines of the other commands, alike in both languages.
constexpr std::string_view kOtherCommands =
    "       moonsheet-cli convert [--calendar=C] DATE...\n"
    "       moonsheet-cli convert --lunar [--calendar=C] YYYY-MM-DD|YYYY-윤MM-DD...\n"
    "       moonsheet-cli convert --lunar [--calendar=C] [--year=Y] M.D|윤M.D...\n"
    "       moonsheet-cli compare [--threads=N] FIRST LAST\n"
    "       moonsheet-cli today [--calendar=C] [--events FILE] [--event NAME=M.D]\n"
    "                           [--holidays] [--today=YYYY-MM-DD]\n";

// --help in Korean, the default language.
std::string KoreanUsageText() {
  // Only the argument of WithYears is searched for markers. The first line and kOtherCommands are
  // appended as they stand, so a marker added to them would be neither checked nor replaced.
  // FIRST, LAST and DIR are words for the reader and are not filled in. Adjacent literals are
  // joined before YearsText sees them, which lets one printed line span two source lines; a line
  // ends only where \n is written.
  return std::string("사용법: moonsheet-cli [옵션] FIRST LAST\n")
      .append(kOtherCommands)
      .append(WithYears(
          "양력 FIRST년부터 LAST년까지의 음력 날짜를 종일 일정으로 현재 폴더의\n"
          "\"음력calendarFIRST년01월~LAST년12월.ics\"에 씁니다. 이 파일은 구글 캘린더, 애플\n"
          "캘린더, 삼성 캘린더, 아웃룩에서 가져올 수 있고, 같은 파일을 다시 가져오면 일정이\n"
          "겹치지 않고 바뀝니다. --calendar=model({model}년)을 주지 않으면 공식\n"
          "음력({official}년)을 씁니다.\n"
          "명령의 메시지는 한 줄씩 표준 출력에 나옵니다. 종료 상태는 파일을 썼을 때만 0,\n"
          "쓰지 못했거나 표준 출력에 쓰지 못했으면 1, 받아들일 수 없는 인수나 입력이면\n"
          "2입니다.\n"
          "\n"
          "  --calendar=C        official 또는 공식(기본값: 한국이 발표하는 음력,\n"
          "                      {official}년), model 또는 모델(옛 프로그램의 계산,\n"
          "                      {model}년: {official first}년 이전의 해에 씁니다); 모델은 실제 "
          "명절을\n"
          "                      틀립니다(2016년 설날은 하루 늦게, 2033년 추석은 한 달 늦게).\n"
          "                      다른 옵션 없이 model을 주면 예전 파일을 그대로 씁니다\n"
          "  --strict            모델의 파일도 달력 프로그램용 파일로 씁니다(공식 음력의\n"
          "                      파일은 늘 그렇습니다)\n"
          "  --event NAME=M.D    해마다 음력 M월 D일의 기념일; 윤달은 윤M.D; 여러 번 가능\n"
          "  --events FILE       UTF-8 파일의 기념일, 한 줄에 \"M.D 이름\" 또는 \"윤M.D 이름\";\n"
          "                      #로 시작하는 줄은 주석\n"
          "  --holidays          설날(1.1)과 그 앞뒤의 설날 연휴, 정월대보름(1.15),\n"
          "                      부처님오신날(4.8), 단오(5.5), 칠석(7.7), 추석(8.15)과 그\n"
          "                      앞뒤의 추석 연휴, 동지(동짓날); 양력 법을 따르는 대체\n"
          "                      공휴일은 넣지 않습니다\n"
          "  --terms             24절기(입춘~대한)를 한국 시각의 그날에 넣습니다\n"
          "  --mark-leap         윤달의 날짜 표시를 윤M.D로 씁니다\n"
          "  --remind=LIST       모든 기념일의 알림, 며칠 전인지(예: 7,1; 0은 그날;\n"
          "                      없음이면 알림 없음)\n"
          "  --remind-at=HH:MM   알림 시각(기본 09:00), 예: 18:00\n"
          "  --days=LIST         날짜 표시를 붙일 음력 날, 1~30과 말일(그달 마지막 날),\n"
          "                      예: 1,15; 없음이면 날짜 표시 없음\n"
          "  --output DIR        현재 폴더 대신 DIR에 씁니다\n"
          "  -o, --output-file=FILE  정확히 FILE에 씁니다(--years-per-file, --output과 함께 불가)\n"
          "  --years-per-file N  양력 N년마다 파일 하나, 파일마다 그 해들로 이름을 붙입니다;\n"
          "                      첫 파일을 쓰기 전에 모든 대상을 검사합니다\n"
          "  --threads=N         N개의 스레드로 변환(기본 0: 모든 코어); 파일은 같습니다\n"
          "  --help              이 도움말을 보여 줍니다\n"
          "  --version           버전을 보여 줍니다\n"
          "\n"
          "기념일: 그해 29일까지인 달의 30일은 29일에 둡니다. 윤M.D는 윤M월이 있는 해에는\n"
          "그 윤달에, 없는 해에는 M월에 둡니다. M.D는 늘 평달 M월입니다. 날짜 뒤에 빗금으로\n"
          "옵션을 붙일 수 있습니다: /전날은 전날 저녁에 지내는 날(제목에 \"(기일 전날)\"),\n"
          "/생년:1956은 음력으로 난 해(제목에 \"(만 70세)\", 다음 해부터),\n"
          "/별세:2019는 음력으로 돌아가신 해(제목에 \"(7주기)\", 다음 해부터),\n"
          "/알림:LIST는 그 줄의 알림(알림:없음이면 없음, 알림:1@18:00이면 전날 18시).\n"
          "예: \"11.30/전날/별세:2019/알림:1@18:00 할아버지 제사\", --event \"제사=11.30/전날\".\n"
          "기념일마다 설명에 음력 날짜, 역법, 옮긴 까닭을 적습니다.\n"
          "가족 기념일이나 고른 날짜 표시가 든 파일은 이름에 그것을 붙입니다:\n"
          "음력calendarFIRST년01월~LAST년12월_가족_명절_절기_날짜1-15.ics.\n"
          "달력 이름은 파일에 든 것을 말합니다(가족 기념일만이면 \"가족 음력 행사\").\n"
          "\n"
          "convert는 양력 날짜마다 YYYY-MM-DD<탭>음력 YYYY년 M월 D일을 출력합니다(윤달이면\n"
          "달 앞에 윤). DATE는 2026-12-17, 2026.12.17, 2026/12/17, 2026년 12월 17일, 오늘로\n"
          "씁니다. --lunar이면 음력 날짜를 읽어 음력 YYYY년 M월 D일<탭>YYYY-MM-DD를\n"
          "출력합니다. 날짜는 준 순서대로 출력하고, 잘못된 날짜는 하나씩 표준 오류에 알린 뒤\n"
          "종료 상태 2로 끝냅니다. 모델은 양력 {model days}, 공식 음력은\n"
          "{official days}을 두 방향으로 변환합니다.\n"
          "연도 없는 음력 날짜(M.D, 윤M.D)는 오늘이나 그 뒤로 처음 오는 날짜,\n"
          "--year=Y이면 Y년의 날짜입니다. 그해 29일까지인 달의 30일은 29일에 둡니다.\n"
          "today는 오늘(컴퓨터의 지역 시각)의 날짜와 요일, 음력 날짜, 간지와 띠(병오년\n"
          "말띠)를 출력하고, --events, --event, --holidays가 있으면 한 해 안의 다음 날짜를\n"
          "남은 날수(D-12, 오늘이면 D-DAY), 요일, 환갑 같은 생신과 함께 출력합니다.\n"
          "--today=YYYY-MM-DD는 그 날을 오늘로 삼습니다(스크립트와 시험용).\n"
          "compare는 양력 FIRST년~LAST년에서 모델과 공식 음력의 첫날이나 번호가 다른\n"
          "음력 달을 나열하고, 음력 날짜가 다른 날의 수를 셉니다.\n",
          "~"));
}

// --help in English.
std::string EnglishUsageText() {
  // Kept by hand beside the Korean text, so a changed option has to be edited in both, and a
  // changed command line in kOtherCommands. The seven spaces that start each command there line up
  // with the width of "Usage: ". Numbers outside the markers, such as 1 MiB and 4096 bytes for
  // --events or the default 09:00, are plain text and do not follow any constant. The separator is
  // " to " here, so a range reads as words inside an English sentence.
  return std::string("Usage: moonsheet-cli [OPTIONS] FIRST LAST\n")
      .append(kOtherCommands)
      .append(WithYears(
          "Writes the lunar dates of the solar years FIRST to LAST as all-day events to\n"
          "\"음력calendarFIRST년01월~LAST년12월.ics\" in the current directory. Google Calendar,\n"
          "Apple Calendar, Samsung Calendar and Outlook import the file; importing it again\n"
          "updates its events instead of doubling them. The official calendar ({official})\n"
          "is used unless --calendar=model ({model}) is given.\n"
          "Every message of the command is a line on standard output; the exit status is 0\n"
          "only when the file was written (1 when it was not or standard output failed,\n"
          "2 for arguments or input it cannot accept).\n"
          "\n"
          "  --calendar=C        official or 공식 (the default: the calendar Korea publishes,\n"
          "                      {official}) or model or 모델 (the old program's reckoning,\n"
          "                      {model}: for years before {official first}); the model gets real\n"
          "                      holidays wrong (설날 2016 a day late, 추석 2033 a month late).\n"
          "                      model without other options writes the old file unchanged\n"
          "  --strict            write the model's file for calendar programs too (the\n"
          "                      official calendar's file always is)\n"
          "  --event NAME=M.D    an anniversary on lunar month M, day D, every lunar year;\n"
          "                      윤M.D for a leap month; repeatable\n"
          "  --events FILE       anniversaries from a UTF-8 file, one \"M.D NAME\" or\n"
          "                      \"윤M.D NAME\" per line; # starts a comment line; a\n"
          "                      regular file or a pipe of at most 1 MiB, lines of at\n"
          "                      most 4096 bytes\n"
          "  --holidays          설날 (1.1) with 설날 연휴 the days before and after,\n"
          "                      정월대보름 (1.15), 부처님오신날 (4.8), 단오 (5.5), 칠석 (7.7),\n"
          "                      추석 (8.15) with 추석 연휴 the days before and after, and 동지\n"
          "                      (the winter solstice's day); substitute holidays, which\n"
          "                      follow solar-calendar law, are left out\n"
          "  --terms             the 24 solar terms, 입춘 to 대한, on their day in Korean time\n"
          "  --mark-leap         title the days of a leap month 윤M.D\n"
          "  --remind=LIST       reminders for every anniversary, days before it (for\n"
          "                      example 7,1; 0 is the day itself; none or 없음 for none)\n"
          "  --remind-at=HH:MM   the time of the reminders (default 09:00), e.g. 18:00\n"
          "  --days=LIST         the lunar days that get a day marker, 1 to 30 and last or\n"
          "                      말일 (the month's last day), for example 1,15; none or 없음\n"
          "                      for no markers\n"
          "  --output DIR        write into DIR instead of the current directory\n"
          "  -o, --output-file=FILE  write exactly FILE (not with --years-per-file or --output)\n"
          "  --years-per-file N  one file per N solar years, each named after its years;\n"
          "                      every target is checked before the first is written\n"
          "  --threads=N         convert on N threads (default 0: every core); the file is the "
          "same\n"
          "  --help              show this text\n"
          "  --version           show the version\n"
          "\n"
          "Anniversaries: day 30 of a month that has 29 days that year falls on day 29;\n"
          "윤M.D falls in the leap month M in the years that have one and in month M\n"
          "otherwise; M.D always falls in the ordinary month M. The date may carry options,\n"
          "each after a slash: /전날 keeps the day on the evening before (the title gets\n"
          "\"(기일 전날)\"), /생년:1956 the lunar year of birth (the title gets \"(만 70세)\", "
          "from\n"
          "the year after), /별세:2019 the lunar year of death (the title gets \"(7주기)\", from\n"
          "the year after), /알림:LIST its own reminders (알림:없음 for none, 알림:1@18:00 at\n"
          "18:00 the day before), for example\n"
          "\"11.30/전날/별세:2019/알림:1@18:00 할아버지 제사\" or --event \"제사=11.30/전날\".\n"
          "Each anniversary's description gives the lunar date, the calendar and why a day\n"
          "was moved.\n"
          "A file with family days or chosen day markers is named after them:\n"
          "음력calendarFIRST년01월~LAST년12월_가족_명절_절기_날짜1-15.ics. The calendar's name\n"
          "says what it holds (\"가족 음력 행사\" for family days alone).\n"
          "Names hold no control characters but tab, no U+2028 or U+2029 and no\n"
          "bidirectional controls.\n"
          "\n"
          "convert prints YYYY-MM-DD<TAB>음력 YYYY년 M월 D일 for each solar date (윤 before a\n"
          "leap month's number); a DATE is 2026-12-17, 2026.12.17, 2026/12/17,\n"
          "2026년 12월 17일 or today. With --lunar it reads lunar dates and prints\n"
          "음력 YYYY년 M월 D일<TAB>YYYY-MM-DD. The dates are printed in the order given; each\n"
          "one that cannot be converted is reported on standard error, and the exit status\n"
          "is then 2. The model converts the solar days {model days}, the\n"
          "official calendar {official days}, both ways.\n"
          "A lunar date without a year (M.D or 윤M.D) is the next one on or after today, or\n"
          "the one of Y with --year=Y; day 30 of a month of 29 days that year falls on 29.\n"
          "today prints today's date (the local clock) and day of the week, its lunar date,\n"
          "and the lunar year's name and animal (Byeong-o year, the year of the Horse);\n"
          "with --events, --event or --holidays, the next day of each within a year with\n"
          "the days left (D-12, D-DAY for today), the day of the week and any round\n"
          "birthday (hwangap, the 61st year).\n"
          "--today=YYYY-MM-DD takes that date as today, for scripts and tests.\n"
          "compare lists each lunar month whose first day or number differs between the model\n"
          "and the official calendar in the solar years FIRST to LAST, then the number of days\n"
          "whose lunar dates differ.\n",
          " to "));
}

}  // namespace

// Builds the whole text anew on each call and hands the caller its own string. Any language other
// than English gets the Korean text. Both texts end with a line feed, so a caller need not add
// one.
std::string UsageText(Language language) {
  return language == Language::English ? EnglishUsageText() : KoreanUsageText();
}

// Both results view string literals, so the view stays valid for the whole run and nothing is
// allocated. Unlike UsageText, the line has no line feed at its end; the caller has to supply it.
std::string_view SeeHelpText(Language language) {
  return language == Language::English ? "Try 'moonsheet-cli --help' for more."
                                       : "자세한 것은 'moonsheet-cli --help'를 보십시오.";
}

}  // namespace moonsheet::cli
