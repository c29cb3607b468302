// SPDX-License-Identifier: MIT
#include "server/gzip.h"

#include <zlib.h>

namespace moonsheet::server {

bool AcceptsGzip(std::string_view accept) {
  while (!accept.empty()) {
    const std::size_t comma = accept.find(',');
    std::string_view item = accept.substr(0, comma);
    accept = comma == std::string_view::npos ? std::string_view() : accept.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') {
      item.remove_prefix(1);
    }
    const std::size_t semicolon = item.find(';');
    std::string_view coding = item.substr(0, semicolon);
    while (!coding.empty() && coding.back() == ' ') {
      coding.remove_suffix(1);
    }
    if (coding != "gzip" && coding != "x-gzip" && coding != "*") {
      continue;
    }
    if (semicolon != std::string_view::npos) {
      const std::string_view parameters = item.substr(semicolon + 1);
      const std::size_t q = parameters.find("q=");
      if (q != std::string_view::npos) {
        const std::string_view value = parameters.substr(q + 2);
        if (value.starts_with("0") && value.find_first_of("123456789") == std::string_view::npos) {
          continue;  // q=0, q=0.0, q=0.000: refused
        }
      }
    }
    return true;
  }
  return false;
}

std::optional<std::string> Gzip(std::string_view bytes) {
  constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with the gzip wrapper
  constexpr int kMemoryLevel = 8;
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    return std::nullopt;
  }
  return out;
}

}  // namespace moonsheet::server
