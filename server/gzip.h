// SPDX-License-Identifier: MIT
// The feed's gzip form: whether a client takes it (its Accept-Encoding) and
// the bytes compressed with zlib.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moonsheet::server {

// True when Accept-Encoding accepts gzip (gzip, x-gzip or *, unless q=0).
bool AcceptsGzip(std::string_view accept);

// The bytes in gzip form; nothing when zlib fails.
std::optional<std::string> Gzip(std::string_view bytes);

}  // namespace moonsheet::server
