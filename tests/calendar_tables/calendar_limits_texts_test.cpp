// SPDX-License-Identifier: MIT
// The texts that restate the years of calendar_limits.h where no compiler
// sees them (the web page, the manual pages, the package descriptions, the
// public header's comments, the Windows dialog template, the README, the
// official calendar's notes and the scripts that run a whole range), read
// from the source tree and held to the table.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calendar_tables/calendar_limits.h"

namespace {

using calendar_tables::CalendarKind;
using calendar_tables::LimitsOf;

// A phrase of a file as it reads once its markup is set aside (see
// Normalized), with each year of the table written as a marker:
// {of} and {ol} the official calendar's first and last year, {mf} and {ml}
// the model's. Every place in the file where the phrase stands with any
// numbers in the markers' places must name the table's years, and the phrase
// must stand there at least once. A phrase begins with text, not a marker.
struct RangeText {
  const char* file;
  std::vector<std::string_view> phrases;
};

const RangeText kRangeTexts[] = {
    {"web/index.html",
     {"<label for=\"calendar-official\">공식 음력 ({of}~{ol}년)</label>",
      "<label for=\"calendar-model\">계산 모델 ({mf}~{ml}년)</label>",
      "예전 프로그램의 계산입니다. {of}년 이전의 해에 씁니다."}},
    {"library/include/selenday.h",
     {"for the solar dates {of}-01-01 to {ol}-12-31 (since version 1.2.0)",
      "The solar date lies outside {of}-01-01 to {ol}-12-31.",
      "The lunar date's solar day lies outside {of}-01-01 to {ol}-12-31."}},
    {"app/win32/moonsheet.rc",
     {"AUTORADIOBUTTON \"공식 음력 ({of}–{ol})\"", "AUTORADIOBUTTON \"계산 모델 ({mf}–{ml})\""}},
    {"packaging/CMakeLists.txt",
     {"by the official Korean calendar for the solar years {of} to {ol} (SolarToLunarOfficial",
      "model of the sun and the moon for {mf} to {ml} (SolarToLunar,",
      "model of the sun and the moon, for the solar years {mf} to {ml}."}},
    {"man/moonsheet-cli.1.in",
     {"LAST ({mf} to {ml}), one all-day event",
      "official calendar of the solar dates {of}-01-01 to {ol}-12-31,",
      "results, for the solar years {of} to {ol} only:", "\"공식 음력은 {of}~{ol}년만 계산합니다.",
      "whole range {mf} to {ml} (for years before {of})",
      "calendar's years ({of} to {ol} for the official calendar)",
      "The model converts the solar days 0001-01-01 to {ml}-12-31, the official calendar "
      "{of}-01-01 to {ol}-12-31,",
      "official calendar's lunar 1899-12-01 ({of}-01-01) is accepted", "model's lunar {ml}-12-29 (",
      "LAST ({of} to {ol}), one line each", "A range outside {of} to {ol}, or a",
      "a range outside {mf} to {ml} with the model",
      "\"{mf}~{ml}년 사이의 연도만 입력 가능합니다.\"",
      "a range outside the official calendar's {of} to {ol} (the",
      "$ moonsheet-cli --calendar=model {mf} {ml}"}},
    {"man/ko/moonsheet-cli.1.in",
     {"LAST년까지({mf}년부터 {ml}년까지) 음력 매달의",
      "양력 {of}-01-01부터 {ol}-12-31까지의 공식 음력을",
      "한국의 공식 음력으로, 양력 {of}년부터 {ol}년까지만 다룬다.",
      "(공식 음력은 {of}~{ol}년만 계산합니다.",
      "옛 프로그램의 계산으로, {mf}년부터 {ml}년까지 전 범위를 다룬다({of}년 이전의 해에 쓴다).",
      "달력이 다루는 해(공식 음력은 {of}~{ol}년) 밖의",
      "모델은 양력 0001-01-01부터 {ml}-12-31까지, 공식 음력은 양력 {of}-01-01부터 "
      "{ol}-12-31까지 변환하며",
      "음력 1899-12-01({of}-01-01)은 받고, 모델의 음력 {ml}-12-29(",
      "LAST년까지({of}년부터 {ol}년까지) 모델과 공식 음력에서",
      ".PP {of}년부터 {ol}년까지를 벗어난 범위나",
      "모델에서 {mf}년부터 {ml}년까지를 벗어난 범위({mf}~{ml}년 사이의 연도만 입력 가능합니다.",
      "공식 음력(기본값)의 {of}년부터 {ol}년까지를 벗어난",
      "$ moonsheet-cli --calendar=model {mf} {ml}"}},
    {"man/moonsheet.1.in",
     {"for {of} to {ol}, preselected, or the model",
      "for {mf} to {ml}), a table of family anniversaries"}},
    {"man/ko/moonsheet.1.in", {"달력({of}~{ol}년의 공식 음력", "또는 {mf}~{ml}년의 계산 모델)"}},
    {"README.md",
     {"official one by default**, for the solar years {of} to {ol}.",
      "A range outside {of} to {ol} is refused",
      "byte for byte, for the years {mf} to {ml}.",
      "A year outside the calendar's years ({of} to {ol} on the official calendar)",
      "moonsheet-cli --calendar=model {mf} {ml} # the model's file",
      "is the official calendar, for solar years {of} to {ol}, as computed",
      "Before {of} Korea kept older",
      "The model converts years 1 to {ml} here.",
      "The model serves the solar years {mf} to {ml} (its files) and 1 to {ml} (`convert` and "
      "the files of family days); the official calendar serves {of} to {ol} and refuses",
      "calendar's lunar 1899-12-01 ({of}-01-01) is accepted and the model's lunar {ml}-12-29 (",
      "(`moonsheet-cli --calendar=model {mf} {ml}`) with every core",
      "the old program's, for years before {of}; each says so",
      "the model's whole range, {mf} to {ml} (",
      "The official calendar, for the solar dates {of}-01-01 to {ol}-12-31, comes",
      "the model's results on every day of {mf} to {ml}; the model's other inputs",
      "`scripts/compare-reference` compares every day from {mf} to {ml}.",
      "| 공식 음력 ({of}–{ol}), preselected / 계산 모델 ({mf}–{ml}) |",
      "the mean over every day from {mf}-01-01 to {ml}-12-31 (",
      "mean over every day of {mf} to {ml} (literal:",
      "well-formed date of {mf} to {ml}; other inputs",
      "library for every day from {mf} to {ml} (`SolarToLunar`"}},
    {"docs/official-calendar.md",
     {"It serves the solar years {of} to {ol} (`kFirstSolarYear`, `kLastSolarYear`)."}},
    {"scripts/compare-reference", {"on every day from {mf}-01-01 to {ml}-12-31,"}},
    {"scripts/time-full-range",
     {"over the model's whole range, {mf} to {ml},", "name='음력calendar{mf}년01월~{ml}년12월.ics'",
      "--calendar=model --threads=$threads {mf} {ml} (",
      "--threads=\"$threads\" {mf} {ml} >/dev/null"}},
    {"scripts/measure-web", {"for the model's whole range, {mf} to {ml};"}},
};

// The file's text with its markup set aside: roff's font changes and
// escaped hyphens, the line continuations of CMake's strings, the leaders of
// comment lines (*, #, //), and every run of blanks and line breaks as one
// space.
std::string Normalized(std::string_view text) {
  std::string plain;
  bool lineStart = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\\fB") || rest.starts_with("\\fI") || rest.starts_with("\\fR") ||
        rest.starts_with("\\fP")) {
      at += 3;
    } else if (rest.starts_with("\\-")) {
      plain += '-';
      at += 2;
    } else if (rest.starts_with("\\n\\\n")) {
      at += 3;
    } else if (rest[0] == '\n' || rest[0] == ' ' || rest[0] == '\t') {
      lineStart = lineStart || rest[0] == '\n';
      if (plain.empty() || plain.back() != ' ') {
        plain += ' ';
      }
      ++at;
    } else if (lineStart &&
               (rest.starts_with("* ") || rest.starts_with("# ") || rest.starts_with("// "))) {
      at += rest[0] == '/' ? 3 : 2;
      lineStart = false;
    } else {
      plain += rest[0];
      lineStart = false;
      ++at;
    }
  }
  return plain;
}

struct Limits {
  int64_t officialFirst, officialLast, modelFirst, modelLast;
};

Limits TableLimits() {
  return {LimitsOf(CalendarKind::Official).firstYear, LimitsOf(CalendarKind::Official).lastYear,
          LimitsOf(CalendarKind::Model).firstYear, LimitsOf(CalendarKind::Model).lastYear};
}

// A phrase cut at its markers: text, then a marker and the text after it,
// and so on.
struct Piece {
  int64_t year = 0;  // the table's year of the marker before the text
  std::string_view text;
};

std::vector<Piece> PiecesOf(std::string_view phrase, const Limits& limits) {
  const std::pair<std::string_view, int64_t> markers[] = {{"{of}", limits.officialFirst},
                                                          {"{ol}", limits.officialLast},
                                                          {"{mf}", limits.modelFirst},
                                                          {"{ml}", limits.modelLast}};
  std::vector<Piece> pieces{{0, {}}};
  std::size_t textStart = 0;
  for (std::size_t at = 0; at < phrase.size(); ++at) {
    for (const auto& [marker, year] : markers) {
      if (phrase.substr(at).starts_with(marker)) {
        pieces.back().text = phrase.substr(textStart, at - textStart);
        pieces.push_back({year, {}});
        at += marker.size();
        textStart = at;
        break;
      }
    }
  }
  pieces.back().text = phrase.substr(textStart);
  return pieces;
}

// The phrase with the years written in its markers' places.
std::string Written(const std::vector<Piece>& pieces, const std::vector<int64_t>& years) {
  std::string text(pieces[0].text);
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    text += std::to_string(years[k - 1]);
    text += pieces[k].text;
  }
  return text;
}

// The numbers in the markers' places where the phrase stands at `at`, or
// none when it does not stand there.
std::optional<std::vector<int64_t>> YearsAt(std::string_view text, std::size_t at,
                                            const std::vector<Piece>& pieces) {
  std::vector<int64_t> years;
  at += pieces[0].text.size();
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const std::size_t start = at;
    if (at < text.size() && text[at] == '-') {
      ++at;
    }
    const std::size_t digits = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      ++at;
    }
    if (at == digits || at - digits > 9) {
      return std::nullopt;
    }
    years.push_back(std::stoll(std::string(text.substr(start, at - start))));
    if (!text.substr(at).starts_with(pieces[k].text)) {
      return std::nullopt;
    }
    at += pieces[k].text.size();
  }
  return years;
}

// What is wrong with the phrase in the text: every place it stands, with
// other years than the table's, and its absence.
std::vector<std::string> ProblemsOf(std::string_view text, std::string_view phrase,
                                    const Limits& limits) {
  const std::vector<Piece> pieces = PiecesOf(phrase, limits);
  std::vector<int64_t> expected;
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    expected.push_back(pieces[k].year);
  }
  std::vector<std::string> problems;
  if (pieces[0].text.empty() || pieces.size() < 2) {
    problems.push_back("the phrase must begin with text and hold a marker: " + std::string(phrase));
    return problems;
  }
  int found = 0;
  for (std::size_t at = text.find(pieces[0].text); at != std::string_view::npos;
       at = text.find(pieces[0].text, at + 1)) {
    const std::optional<std::vector<int64_t>> years = YearsAt(text, at, pieces);
    if (!years) {
      continue;
    }
    ++found;
    if (*years != expected) {
      problems.push_back("\"" + Written(pieces, *years) +
                         "\" names other years than the table's: \"" + Written(pieces, expected) +
                         "\"");
    }
  }
  if (found == 0) {
    problems.push_back("no \"" + Written(pieces, expected) +
                       "\" (where the sentence was reworded, reword its phrase here too)");
  }
  return problems;
}

std::string SourceText(const char* file) {
  const std::string path = std::string(MOONSHEET_SOURCE_DIR) + "/" + file;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(in.good() && !text.str().empty()) << "cannot read " << path;
  return text.str();
}

TEST(CalendarLimitsTexts, NameTheYearsOfTheTable) {
  const Limits limits = TableLimits();
  for (const RangeText& range : kRangeTexts) {
    const std::string text = Normalized(SourceText(range.file));
    for (const std::string_view phrase : range.phrases) {
      for (const std::string& problem : ProblemsOf(text, phrase, limits)) {
        ADD_FAILURE() << range.file << ": " << problem;
      }
    }
  }
}

// The check itself: a phrase that stands with other years, or not at all, is
// reported; one that stands with the table's years everywhere is not.
TEST(CalendarLimitsTexts, ReportOtherYearsAndMissingPhrases) {
  const Limits limits{1900, 2298, -2085, 2298};
  const std::string_view phrase = "for the years {mf} to {ml}.";
  struct Case {
    std::string_view text;
    std::size_t problems;
  };
  const Case cases[] = {
      {"written for the years -2085 to 2298. Then for the years -2085 to 2298.", 0},
      {"written for the years -2085 to 2298. Then for the years -2085 to 2299.", 1},
      {"written for the years 2085 to 2298.", 1},
      {"written for the years -2085 to 22980.", 1},
      {"written for the years -2085 to 2298 and more.", 1},  // absent
      {"written for the years of the model.", 1},            // absent
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProblemsOf(c.text, phrase, limits).size(), c.problems) << c.text;
  }
  EXPECT_EQ(Normalized("a \\fB\\-2085\\fP to\n * 2298\\n\\\n  \\n\\\n# end"),
            "a -2085 to 2298 end");
}

}  // namespace
