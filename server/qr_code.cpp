// SPDX-License-Identifier: MIT
#include "server/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace moonsheet::server {
namespace {

// The quiet zone around the code, in modules; one module is one SVG unit.
constexpr int kQrMargin = 4;

}  // namespace

std::optional<std::string> QrCodeSvg(std::string_view text) {
  const std::string terminated(text);
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!code) {
    return std::nullopt;
  }
  const int width = code->width;
  const int size = width + 2 * kQrMargin;
  // Appended piece by piece, here and in the loop: GCC 12 at -O3 warns of
  // overlapping copies (-Wrestrict) in a chain of + on temporaries.
  const std::string side = std::to_string(size);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ";
  svg.append(side).append(" ").append(side);
  svg.append(
      "\" shape-rendering=\"crispEdges\"><rect width=\"100%\" height=\"100%\" "
      "fill=\"#fff\"/><path fill=\"#000\" d=\"");
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((code->data[y * width + x] & 1U) != 0) {
        svg.append("M").append(std::to_string(x + kQrMargin));
        svg.append(" ").append(std::to_string(y + kQrMargin)).append("h1v1h-1z");
      }
    }
  }
  svg += "\"/></svg>\n";
  return svg;
}

}  // namespace moonsheet::server
