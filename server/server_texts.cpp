// SPDX-License-Identifier: MIT
#include "server/server_texts.h"

namespace moonsheet::server {
namespace {

constexpr ServerTexts kKoreanServerTexts = {
    "요청 본문이 JSON 객체가 아닙니다",
    "알 수 없는 항목입니다",
    "문자열이어야 합니다",
    "true나 false여야 합니다",
    "문자열의 목록이어야 합니다",
    "가족 기념일은 %d줄까지입니다",
    "한 줄에 하나씩 씁니다",
    "없는 달력입니다",
    "삭제된 달력입니다",
    "수정 링크가 맞지 않습니다",
    "다른 사이트에서 온 요청은 받지 않습니다",
    "Content-Type은 application/json이어야 합니다",
    "요청 본문은 %d바이트까지입니다",
    "Content-Length가 필요합니다",
    "If-Match가 필요합니다",
    "그사이 달력이 바뀌었습니다. 다시 불러와 고치세요",
    "요청이 너무 많습니다. 잠시 뒤에 다시 하세요",
    "지금은 저장소를 쓸 수 없습니다. 잠시 뒤에 다시 하세요",
    "요청을 읽을 수 없습니다",
    "서버 오류입니다",
    "요청 헤더가 너무 큽니다",
    "지금은 요청이 너무 많습니다. 잠시 뒤에 다시 하세요",
    "찾는 페이지가 없습니다",
    "달력을 지웠습니다. 구독한 휴대폰과 달력 앱이 다음에 받아 갈 때 행사가 모두 지워지도록, "
    "구독 링크는 %s까지 행사가 없는 빈 달력을 줍니다. 그 뒤에는 없는 링크가 됩니다. "
    "각 앱에서 구독도 해지하십시오",
    "달력을 지웠습니다. 구독 링크는 이제 없는 링크입니다. 구독한 앱에 남은 행사는 각 앱에서 "
    "구독을 해지해야 지워집니다",
};

constexpr ServerTexts kEnglishServerTexts = {
    "the request body is not a JSON object",
    "unknown field",
    "must be a string",
    "must be true or false",
    "must be a list of strings",
    "at most %d family rows",
    "one row per line",
    "no such calendar",
    "the calendar was deleted",
    "the edit link does not match",
    "requests from other sites are refused",
    "Content-Type must be application/json",
    "the request body is larger than %d bytes",
    "Content-Length is required",
    "If-Match is required",
    "the calendar changed meanwhile: load it again and redo the change",
    "too many requests: try again shortly",
    "the store is unavailable now: try again shortly",
    "the request cannot be read",
    "server error",
    "the request's headers are too large",
    "the server is busy: try again shortly",
    "page not found",
    "the calendar is deleted: until %s its feed serves an empty calendar, so that subscribed "
    "phones and calendar apps remove its events when they next fetch it; after that the link is "
    "gone. Unsubscribe in each app too",
    "the calendar is deleted and its feed is gone: the events subscribed apps hold go only when "
    "each app unsubscribes",
};

}  // namespace

const ServerTexts& ServerTextsFor(Language language) {
  return language == Language::English ? kEnglishServerTexts : kKoreanServerTexts;
}

}  // namespace moonsheet::server
