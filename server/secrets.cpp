// SPDX-License-Identifier: MIT
#include "server/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

namespace moonsheet::server {
namespace {

constexpr std::string_view kBase64Url =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kLogNameCharacters = 10;

// Three bytes make four characters; kSecretBytes is a multiple of three.
std::string Base64Url(const std::array<uint8_t, kSecretBytes>& bytes) {
  std::string text;
  text.reserve(kSecretCharacters);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    const uint32_t group =
        (uint32_t{bytes[i]} << 16U) | (uint32_t{bytes[i + 1]} << 8U) | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) {
      text += kBase64Url[(group >> static_cast<uint32_t>(shift)) & 0x3FU];
    }
  }
  return text;
}

}  // namespace

std::optional<std::string> NewSecret() {
  std::array<uint8_t, kSecretBytes> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return std::nullopt;
    }
    filled += static_cast<std::size_t>(got);
  }
  return Base64Url(bytes);
}

bool IsSecretText(std::string_view text) {
  if (text.size() != kSecretCharacters) {
    return false;
  }
  for (const char c : text) {
    if (kBase64Url.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string Sha256Hex(std::string_view text) {
  // Fetched once: a fetch for each hash looks the algorithm up again in
  // OpenSSL's tables, under their lock, on every request.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (sha256 == nullptr ||
      EVP_Digest(text.data(), text.size(), digest.data(), &length, sha256, nullptr) != 1) {
    return {};  // compares equal to no stored hash
  }
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string hex;
  hex.reserve(std::size_t{length} * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4U];
    hex += kHex[digest[i] & 0x0FU];
  }
  return hex;
}

bool SameHash(std::string_view a, std::string_view b) {
  // Hashes have one length; only their contents are secret.
  return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string LogNameOf(std::string_view readId) {
  return Sha256Hex(readId).substr(0, kLogNameCharacters);
}

}  // namespace moonsheet::server
