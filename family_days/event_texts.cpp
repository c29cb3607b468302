// SPDX-License-Identifier: MIT
#include "family_days/event_texts.h"

namespace moonsheet {
namespace {

// Holds the messages for family-day input in Korean and English, and picks one set by language.
// Both tables fill EventTexts by position, so an entry added, removed or moved in one needs the
// same change in the other and in the struct. Callers get the same type for either language, so
// matching entries must keep the same %d and %s placeholders in the same order.
constexpr EventTexts kKoreanEventTexts = {
    "날짜는 M.D나 윤M.D로 씁니다",
    "월은 1부터 12까지입니다",
    "일은 1부터 30까지입니다",
    "알림은 0~%d일 전을 %d개까지 씁니다 (알림:7,1 또는 알림:없음)",
    "날짜 뒤에는 /전날, /생년:연도, /별세:연도, /알림:목록만 한 번씩 쓸 수 있습니다",
    "생년과 별세는 음력 연도를 숫자로 씁니다 (생년:1956, 별세:2019)",
    "알림 시각은 00:00~23:59로 씁니다 (알림:1@18:00)",
    "이름이 없습니다",
    "이름에 쓸 수 없는 문자(%s)가 있습니다",
    "줄이 %d바이트보다 깁니다",
    "UTF-8 텍스트가 아닙니다",
    "%s (%d번째 글자)",
    "읽을 수 없습니다 (파일이 없거나 읽을 권한이 없습니다)",
    "파일이 아니라 폴더입니다",
    "일반 파일이나 파이프가 아닙니다",
    "%d바이트(1 MiB)보다 큽니다",
    "읽을 수 없습니다: %s",
    "이름=M.D로 씁니다",
    "가족 행사는 %d개까지 쓸 수 있습니다",
};

// The option words are given in English here, such as /eve and /born where the Korean table has
// /전날 and /생년.
constexpr EventTexts kEnglishEventTexts = {
    "expected M.D or 윤M.D",
    "the month must be 1 to 12",
    "the day must be 1 to 30",
    "reminders are days before, 0 to %d, at most %d (remind:7,1), or remind:none",
    "after the date only /eve, /born:YEAR, /died:YEAR and /remind:LIST may follow, once each",
    "born and died take the lunar year as a number (born:1956, died:2019)",
    "a reminder's time is 00:00 to 23:59 (remind:1@18:00)",
    "the name is empty",
    "the name holds a character names may not hold (%s)",
    "the line is longer than %d bytes",
    "not UTF-8 text",
    "%s at column %d",
    "cannot be read (missing, or no permission)",
    "is a folder, not a file",
    "is not a regular file or a pipe",
    "is larger than %d bytes (1 MiB)",
    "cannot be read: %s",
    "expected NAME=M.D",
    "at most %d family events can be given",
};

}  // namespace

// Returns a reference to a constant with static storage, so callers may keep it. Any language
// other than English gets the Korean set.
const EventTexts& EventTextsFor(Language language) {
  return language == Language::English ? kEnglishEventTexts : kKoreanEventTexts;
}

}  // namespace moonsheet
