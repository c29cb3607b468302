// SPDX-License-Identifier: MIT
// The dates of HTTP headers (Last-Modified), in the one format RFC 9110
// asks senders to use, and the times the JSON API gives, in ISO 8601 UTC.
#pragma once

#include <cstdint>
#include <string>

namespace moonsheet::server {

// An HTTP date: "Tue, 15 Nov 1994 08:12:31 GMT".
std::string HttpDate(int64_t unixSeconds);

// An ISO 8601 time in UTC, "2026-12-17T09:00:00Z", and its day, "2026-12-17".
std::string IsoUtcTime(int64_t unixSeconds);
std::string IsoUtcDay(int64_t unixSeconds);

}  // namespace moonsheet::server
