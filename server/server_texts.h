// SPDX-License-Identifier: MIT
// What the server says in its JSON errors, in both languages, beside the
// messages it shares with the other front ends (the events file's and the
// reader of choices', generate/choice_texts.h). %d stands for a number, %s
// for a text (see FormatText).
#pragma once

#include <string_view>

#include "text/language.h"

namespace moonsheet::server {

struct ServerTexts {
  std::string_view notJson;               // the body is not a JSON object
  std::string_view unknownField;          // a field the API does not know
  std::string_view notText;               // the field must be a string
  std::string_view notBoolean;            // the field must be true or false
  std::string_view notList;               // rows must be a list of strings
  std::string_view tooManyRows;           // Argument: the most rows
  std::string_view oneLine;               // a row holds a line break
  std::string_view notFound;              // no such calendar
  std::string_view gone;                  // the calendar was deleted
  std::string_view forbidden;             // the edit secret is missing or wrong
  std::string_view crossSite;             // a request from another site
  std::string_view notJsonType;           // Content-Type is not application/json
  std::string_view tooLarge;              // Argument: the most bytes
  std::string_view lengthRequired;        // no Content-Length
  std::string_view preconditionRequired;  // a replace without If-Match
  std::string_view stale;                 // If-Match names an older version
  std::string_view rateLimited;           // too many creations from one address
  std::string_view unavailable;           // the store cannot answer or write now
  std::string_view badRequest;            // a request HTTP cannot read
  std::string_view internal;              // anything else
  std::string_view headerTooLarge;        // the request's head is over its limit
  std::string_view busy;                  // the server's queue of work is full
  std::string_view pageNotFound;          // no such page on the site
  // A calendar deleted: its feed serves an empty calendar until a day, so
  // that subscribed apps remove its events. Argument: the day, YYYY-MM-DD.
  std::string_view deletedEmptyUntil;
  std::string_view deletedGone;  // a calendar deleted whose feed is gone at once
};

const ServerTexts& ServerTextsFor(Language language);

}  // namespace moonsheet::server
