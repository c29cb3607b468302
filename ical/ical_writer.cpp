// SPDX-License-Identifier: MIT
#include "ical/ical_writer.h"

namespace moonsheet {
namespace {

// Every content line ends with a carriage return and a line feed.
constexpr std::string_view kLineEnd = "\r\n";
// Starts every continuation line of a folded line.
constexpr char kContinuation = ' ';

// A byte that continues a UTF-8 sequence (10xxxxxx).
constexpr bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

}  // namespace

std::string EscapeText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '\\':
      case ';':
      case ',':
        escaped += '\\';
        escaped += c;
        break;
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') {
          ++i;
        }
        escaped += "\\n";
        break;
      case '\n':
        escaped += "\\n";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string FoldLine(std::string_view line) {
  std::string folded;
  std::size_t room = kMaxLineOctets;  // octets the current piece may still take
  while (line.size() > room) {
    std::size_t cut = room;
    // Back up to the start of the sequence the cut would split.
    while (cut > 0 && IsContinuationByte(line[cut])) {
      --cut;
    }
    if (cut == 0) {
      cut = room;  // not UTF-8: no sequence to keep whole
    }
    folded.append(line.substr(0, cut));
    folded.append(kLineEnd);
    folded += kContinuation;
    line.remove_prefix(cut);
    room = kMaxLineOctets - 1;
  }
  folded.append(line);
  return folded;
}

void IcalWriter::Write(const Property& property) {
  line_.assign(property.name);
  for (const Parameter& parameter : property.parameters) {
    line_ += ';';
    line_ += parameter.name;
    line_ += '=';
    line_ += parameter.value;
  }
  line_ += ':';
  line_ += property.value;
  WriteContentLine(line_);
}

void IcalWriter::WriteContentLine(std::string_view line) {
  if (folding_ == LineFolding::Fold && line.size() > kMaxLineOctets) {
    out_.Append(FoldLine(line));
    out_.Append(kLineEnd);
    return;
  }
  out_.Append(line);
  out_.Append(kLineEnd);
}

}  // namespace moonsheet
