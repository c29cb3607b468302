// SPDX-License-Identifier: MIT
// The web page's files, served from one folder that nothing may leave: a
// symbolic link is followed only while it stays inside, ".." never climbs
// out, and a path holding NUL is refused.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/http_server.h"

namespace moonsheet::server {

class StaticSite {
 public:
  // The folder, opened once; nothing when it cannot be (problem says why).
  static std::unique_ptr<StaticSite> Open(const std::filesystem::path& folder,
                                          std::string& problem);
  ~StaticSite();
  StaticSite(const StaticSite&) = delete;
  StaticSite& operator=(const StaticSite&) = delete;

  // The file a request path names ("/" and "/dir/" name index.html): 200
  // with the file as the body and its type, 400 for a path that cannot be
  // decoded or holds NUL, 500 when the file cannot be read, 404 for anything
  // else; only a 200 fills response.
  int Serve(std::string_view path, HttpResponse& response) const;

 private:
  StaticSite(int folder, std::filesystem::path canonical)
      : folder_(folder), canonical_(std::move(canonical)) {}
  int OpenBeneath(const std::string& relative) const;

  int folder_;
  std::filesystem::path canonical_;
};

// The path with %XX decoded; nothing when an escape is malformed or the
// result holds NUL.
std::optional<std::string> DecodedPath(std::string_view path);

}  // namespace moonsheet::server
