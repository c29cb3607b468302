// SPDX-License-Identifier: MIT
#include "text/path_text.h"

#include <algorithm>
#include <system_error>

#include "text/safe_text.h"

namespace moonsheet {

std::string FullPathText(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return ShownPathText(error ? path : absolute.lexically_normal());
}

std::string ShownPathText(const std::filesystem::path& shown) {
  // Made safe in the generic form, whose separator '/' is shown as it is;
  // where the system's own separator differs (\, which the safe form would
  // double), it comes back afterwards: '/' cannot be part of a name there.
  const std::u8string generic = shown.generic_u8string();
  std::string text = SafeText(std::string(generic.begin(), generic.end()), kPathCharacters);
  constexpr auto kSeparator = static_cast<char>(std::filesystem::path::preferred_separator);
  if constexpr (kSeparator != '/') {
    std::replace(text.begin(), text.end(), '/', kSeparator);
  }
  return text;
}

}  // namespace moonsheet
