// SPDX-License-Identifier: MIT
// The dates of HTTP headers (Last-Modified), in the one format RFC 9110
// asks senders to use.
#pragma once

#include <cstdint>
#include <string>

namespace moonsheet::server {

// An HTTP date: "Tue, 15 Nov 1994 08:12:31 GMT".
std::string HttpDate(int64_t unixSeconds);

}  // namespace moonsheet::server
