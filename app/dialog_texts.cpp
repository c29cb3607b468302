// SPDX-License-Identifier: MIT
#include "app/dialog_texts.h"

#include <iterator>

namespace moonsheet {

// Joins each help paragraph to the break stored at the same index, indenting only the last one,
// the signature, with spaces.
std::string HelpText() {
  constexpr std::size_t kSignature = std::size(kHelpParagraphs) - 1;
  std::string text;
  for (std::size_t i = 0; i < std::size(kHelpParagraphs); ++i) {
    text += kHelpBreaks[i];
    if (i == kSignature) {
      text.append(kSignatureIndent, ' ');
    }
    text += kHelpParagraphs[i];
  }
  return text;
}

}  // namespace moonsheet
