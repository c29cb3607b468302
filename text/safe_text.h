// SPDX-License-Identifier: MIT
// Outside text (a line of a file, an argument, a file name) as messages may
// show it: nothing in it can move the cursor, change the terminal's title,
// reorder the line or end the message early, and a long text is cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace moonsheet {

// The characters of outside text that a message shows at most; a longer
// text is cut after them and "…" added.
inline constexpr std::size_t kExcerptCharacters = 60;
// The same for a file's name, which the user needs whole to find the file.
inline constexpr std::size_t kPathCharacters = 240;

// The text with every byte that is not UTF-8 and every control character
// (C0, DEL, C1) written as \xNN, the separators and bidirectional controls
// that a name may not hold as \uNNNN, and a backslash as \\; cut after
// maxCharacters characters of the text, with "…" after the cut.
std::string SafeText(std::string_view text, std::size_t maxCharacters = kExcerptCharacters);

}  // namespace moonsheet
