// SPDX-License-Identifier: MIT
// The secrets of a stored calendar: its read id and edit secret, random from
// the system's generator, and the hash of the edit secret that is stored and
// compared in constant time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace moonsheet::server {

// Random bytes in a read id or an edit secret: 144 bits, 24 characters of
// base64url without padding.
inline constexpr std::size_t kSecretBytes = 18;
inline constexpr std::size_t kSecretCharacters = 24;

// A new secret from getrandom(); nothing when the generator fails.
std::optional<std::string> NewSecret();

// True for text that can be a secret: kSecretCharacters of base64url.
bool IsSecretText(std::string_view text);

// The lowercase hex SHA-256 of the text (the stored edit_hash).
std::string Sha256Hex(std::string_view text);

// True when both hashes are equal, compared in constant time.
bool SameHash(std::string_view a, std::string_view b);

// How a log line names a calendar: the first characters of the hash of its
// read id, which cannot lead back to the link.
std::string LogNameOf(std::string_view readId);

}  // namespace moonsheet::server
