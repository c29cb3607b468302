// SPDX-License-Identifier: MIT
#include "server/gzip.h"

#include <zlib.h>

#include <algorithm>

namespace moonsheet::server {

// Decides whether a client takes gzip, and packs and unpacks whole texts in memory with zlib.
// AcceptsGzip walks the codings between commas and stops at the first it can use. Gzip and Gunzip
// each work on a z_stream of their own, so calls share no state, and both give nothing rather than
// a partial result.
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
        // Zero is told by its digits: 0.5 also starts with 0, but its 5 makes the coding accepted.
        if (value.starts_with("0") && value.find_first_of("123456789") == std::string_view::npos) {
          continue;  // q=0, q=0.0, q=0.000: refused
        }
      }
    }
    return true;
  }
  return false;
}

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // the largest window, with the gzip wrapper

}  // namespace

std::optional<std::string> Gzip(std::string_view bytes) {
  constexpr int kMemoryLevel = 8;
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, kMemoryLevel,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  // deflateBound gives the largest size the packed bytes can take, so one call with Z_FINISH has
  // room to end; total_out then cuts the string to what was written.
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

std::optional<std::string> Gunzip(std::string_view packed, std::size_t maxBytes) {
  // Unpacked a piece at a time, so that the limit holds before the memory
  // is taken.
  constexpr std::size_t kPiece = std::size_t{1} << 16;
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) {
    return std::nullopt;
  }
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  int result = Z_OK;
  // A member cut short ends the loop too: without input inflate makes no progress and answers
  // Z_BUF_ERROR.
  while (result == Z_OK) {
    const std::size_t used = out.size();
    if (used >= maxBytes + 1) {
      break;
    }
    // Room for one byte past the limit tells a text of exactly maxBytes from a longer one. With
    // maxBytes 100000 the full pieces are 65536 and 34465 bytes, and a size of 100001 then fails
    // the check below.
    const std::size_t piece = std::min(kPiece, maxBytes + 1 - used);
    out.resize(used + piece);
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
    stream.avail_out = static_cast<uInt>(piece);
    result = inflate(&stream, Z_NO_FLUSH);
    out.resize(used + piece - stream.avail_out);
  }
  // One member and nothing after it.
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0 && out.size() <= maxBytes;
  inflateEnd(&stream);
  if (!whole) {
    return std::nullopt;
  }
  return out;
}

}  // namespace moonsheet::server
