// SPDX-License-Identifier: MIT
// The HTTP layer's small rules: media types, the addresses /metrics answers,
// and the decoding of a site path.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/http_server.h"
#include "server/static_site.h"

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

}  // namespace
}  // namespace moonsheet::server
