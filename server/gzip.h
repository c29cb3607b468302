// SPDX-License-Identifier: MIT
// The feed's gzip form: whether a client takes it (its Accept-Encoding), the
// bytes compressed with zlib, and the plain bytes back for a client that
// takes no gzip.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace moonsheet::server {

// True when Accept-Encoding accepts gzip (gzip, x-gzip or *, unless q=0).
bool AcceptsGzip(std::string_view accept);

// The bytes in gzip form; nothing when zlib fails.
std::optional<std::string> Gzip(std::string_view bytes);

// The plain bytes of one gzip member; nothing when the bytes are not one
// whole member or would unpack to more than maxBytes.
std::optional<std::string> Gunzip(std::string_view packed, std::size_t maxBytes);

}  // namespace moonsheet::server
