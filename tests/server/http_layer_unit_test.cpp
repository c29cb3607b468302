// SPDX-License-Identifier: MIT
// The HTTP layer's small rules: media types, the addresses /metrics answers,
// the decoding of a site path, and the work pool's bounds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_server.h"
#include "server/static_site.h"
#include "server/work_pool.h"

namespace moonsheet::server {
namespace {

TEST(MediaTypeTest, MatchesWithoutRegardToCaseOrParameters) {
  struct Case {
    std::string_view header;
    bool json;
  };
  const Case cases[] = {
      {"application/json", true},
      {"APPLICATION/JSON", true},
      {"Application/Json; charset=utf-8", true},
      {" application/json ;charset=UTF-8", true},
      {"application/json-patch+json", false},
      {"text/plain", false},
      {"application/jso", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MediaTypeIs(c.header, "application/json"), c.json) << c.header;
  }
}

TEST(AddressAllowedTest, LoopbackAlwaysAndOthersOnlyWhenNamed) {
  struct Case {
    std::string_view address;
    std::vector<std::string> allowed;
    bool answer;
  };
  const Case cases[] = {
      {"127.0.0.1", {}, true},
      {"127.8.9.10", {}, true},
      {"::1", {}, true},
      {"10.0.0.7", {}, false},
      {"192.0.2.1", {}, false},
      {"2001:db8::1", {}, false},
      {"192.0.2.1", {"192.0.2.1"}, true},
      {"192.0.2.2", {"192.0.2.1"}, false},
      {"2001:db8::1", {"2001:db8::1"}, true},
      {"not an address", {}, false},
      {"", {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddressAllowed(c.address, c.allowed), c.answer) << c.address;
  }
}

TEST(DecodedPathTest, DecodesEscapesAndRefusesNulAndBrokenOnes) {
  struct Case {
    std::string_view path;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"/index.html", "/index.html"},
      {"/%EB%8B%AC.html", "/\xEB\x8B\xAC.html"},
      {"/a%2fb", "/a/b"},
      {"/%2e%2e/x", "/../x"},
      {"/index.html%00.png", std::nullopt},
      {"/%00", std::nullopt},
      {"/%zz", std::nullopt},
      {"/%4", std::nullopt},
      {"/%", std::nullopt},
      {std::string_view("/a\0b", 4), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodedPath(c.path), c.decoded) << c.path;
  }
}

TEST(WorkPoolTest, RefusesBeyondItsQueueAndStopsWithinItsWait) {
  WorkPool pool(1, 2);
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  ASSERT_TRUE(pool.TrySubmit([&started, released] {
    started.set_value();
    released.wait();
  }));
  started.get_future().wait();
  // The one thread is busy: two tasks wait, the third is refused at once.
  std::atomic<int> ran = 0;
  EXPECT_TRUE(pool.TrySubmit([&ran] { ++ran; }));
  EXPECT_TRUE(pool.TrySubmit([&ran] { ++ran; }));
  EXPECT_FALSE(pool.TrySubmit([&ran] { ++ran; }));
  // Stopping drops the waiting tasks and does not wait past its time for
  // the running one.
  EXPECT_FALSE(pool.StopWithin(std::chrono::milliseconds{50}));
  EXPECT_FALSE(pool.TrySubmit([&ran] { ++ran; }));
  release.set_value();
  EXPECT_TRUE(pool.StopWithin(std::chrono::seconds{60}));
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace moonsheet::server
