// SPDX-License-Identifier: MIT
// A link as a QR code, drawn as SVG (libqrencode makes the code), for a
// phone to open the feed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moonsheet::server {

// The SVG of the text's QR code (error correction M, with its quiet zone);
// nothing when the text cannot be encoded.
std::optional<std::string> QrCodeSvg(std::string_view text);

}  // namespace moonsheet::server
