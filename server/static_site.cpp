// SPDX-License-Identifier: MIT
#include "server/static_site.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace moonsheet::server {
namespace {

// The site's files by extension; anything else is sent as bytes.
constexpr std::pair<std::string_view, std::string_view> kSiteTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json; charset=utf-8"},
    {".webmanifest", "application/manifest+json; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
};
constexpr std::string_view kDefaultSiteType = "application/octet-stream";
// A site file larger than this is not sent (the page's largest is a few MiB).
constexpr off_t kMaxSiteFileBytes = off_t{64} << 20;

// The first extension that ends the name wins, and the comparison is case-sensitive: "app.mjs"
// matches ".mjs" and not ".js", because the dot is part of each entry, while "LOGO.PNG" falls
// through to the default type.
std::string_view TypeOf(std::string_view name) {
  for (const auto& [extension, type] : kSiteTypes) {
    if (name.ends_with(extension)) {
      return type;
    }
  }
  return kDefaultSiteType;
}

// The value 0 to 15 of a hex digit in either case, or -1, which DecodedPath takes as a malformed
// escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

}  // namespace

std::optional<std::string> DecodedPath(std::string_view path) {
  std::string decoded;
  decoded.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      // Both digits must lie inside the path: "%41" has size 3, so 0 + 2 < 3 passes, while "%4"
      // has size 2 and is refused before anything is read past its end.
      if (i + 2 >= path.size()) {
        return std::nullopt;
      }
      const int high = HexValue(path[i + 1]);
      const int low = HexValue(path[i + 2]);
      if (high < 0 || low < 0) {
        return std::nullopt;
      }
      // "%2F" gives 2 * 16 + 15 = 47, a slash. Each escape is decoded once and the result is not
      // scanned again, so "%252F" becomes the text "%2F".
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Checked after decoding, so a raw NUL and "%00" are both refused. The path later goes to the
    // kernel as a C string, which would end at the NUL.
    if (c == '\0') {
      return std::nullopt;
    }
    decoded.push_back(c);
  }
  return decoded;
}

std::unique_ptr<StaticSite> StaticSite::Open(const std::filesystem::path& folder,
                                             std::string& problem) {
  std::error_code error;
  // The canonical form has no links or "..", which the component comparison in OpenBeneath depends
  // on.
  const std::filesystem::path canonical = std::filesystem::canonical(folder, error);
  if (error) {
    problem = error.message();
    return nullptr;
  }
  const int descriptor = ::open(canonical.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    problem = std::generic_category().message(errno);
    return nullptr;
  }
  return std::unique_ptr<StaticSite>(new StaticSite(descriptor, canonical));
}

StaticSite::~StaticSite() { ::close(folder_); }

int StaticSite::OpenBeneath(const std::string& relative) const {
  // Zeroed because openat2 fails with EINVAL when mode is set without a creating flag.
  open_how how{};
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging the server; Serve then drops
  // whatever is not a regular file.
  how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  // The kernel resolves the path inside the folder alone: a link or ".."
  // that would lead out of it fails, whatever changes meanwhile.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long descriptor = ::syscall(SYS_openat2, folder_, relative.c_str(), &how, sizeof how);
  // Only ENOSYS, a kernel without the call, leads to the fallback. A path the kernel refused stays
  // refused and is not tried again by the other way.
  if (descriptor >= 0 || errno != ENOSYS) {
    return static_cast<int>(descriptor);
  }
  // A kernel before 5.6: the file's real path must lie inside the folder,
  // and the file is opened by that path without following a link.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(canonical_ / relative, error);
  if (error) {
    return -1;
  }
  // Paths are compared component by component, not as text: for a folder /srv/site, the file
  // /srv/site2/a stops at "site" and is refused, though its text begins the same.
  const auto [end, unused] =
      std::mismatch(canonical_.begin(), canonical_.end(), real.begin(), real.end());
  if (end != canonical_.end()) {
    return -1;
  }
  return ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
}

int StaticSite::Serve(std::string_view path, HttpResponse& response) const {
  std::optional<std::string> decoded = DecodedPath(path);
  if (!decoded || !decoded->starts_with('/')) {
    return 400;
  }
  if (decoded->ends_with('/')) {
    decoded->append("index.html");
  }
  // Just one slash is taken off, so "//etc/x" leaves the absolute "/etc/x", which RESOLVE_BENEATH
  // refuses. The check above guarantees that there is a slash to take.
  const std::string relative = decoded->substr(1);
  const int file = OpenBeneath(relative);
  if (file < 0) {
    return 404;
  }
  struct stat status {};
  // The status is read from the open descriptor, not from the path, so it describes the very file
  // that is read below.
  if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_size > kMaxSiteFileBytes) {
    ::close(file);
    return 404;
  }
  std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
  std::size_t done = 0;
  // A read may return fewer bytes than asked, so the loop goes on from done. It ends early on an
  // error or at end of file, which the size check below turns into 500.
  while (done < bytes.size()) {
    const ssize_t read = ::read(file, bytes.data() + done, bytes.size() - done);
    if (read < 0 && errno == EINTR) {
      continue;
    }
    if (read <= 0) {
      break;
    }
    done += static_cast<std::size_t>(read);
  }
  ::close(file);
  if (done != bytes.size()) {
    return 500;  // a read error, or the file shrank meanwhile
  }
  response.status = 200;
  response.SetBody(std::move(bytes), TypeOf(relative));
  return 200;
}

}  // namespace moonsheet::server
