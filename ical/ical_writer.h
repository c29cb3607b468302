// SPDX-License-Identifier: MIT
// iCalendar content lines. A property is data (name, parameters, value); the
// writer turns it into one line and owns the line ending.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace moonsheet {

struct Parameter {
  std::string_view name;
  std::string_view value;
};

struct Property {
  std::string_view name;
  std::span<const Parameter> parameters;
  std::string_view value;
};

// The longest content line, in octets without the line end; longer lines are
// folded into continuation lines that start with a space.
inline constexpr std::size_t kMaxLineOctets = 75;

enum class LineFolding {
  None,  // every property on one line, as the plain file has always been written
  Fold,  // lines longer than kMaxLineOctets folded, never inside a UTF-8 sequence
};

// A TEXT value with its backslashes, semicolons, commas and line breaks
// escaped; a CR LF or a lone CR counts as one line break.
std::string EscapeText(std::string_view text);

// The line folded into pieces of at most kMaxLineOctets octets each, the
// leading space of a continuation included, joined by CR LF; a piece never
// ends inside a UTF-8 sequence. No line end after the last piece.
std::string FoldLine(std::string_view line);

// Where a file's bytes go, in order and unchanged. Not a C++ stream: the
// WebAssembly builds write to memory alone and so link none of the stream and
// locale code a stream would bring.
class ByteSink {
 public:
  virtual void Append(std::string_view bytes) = 0;

 protected:
  ~ByteSink() = default;
};

// Bytes kept in a string.
class StringSink final : public ByteSink {
 public:
  void Append(std::string_view bytes) override { text_.append(bytes); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// Writes properties as content lines, each ended by CR LF, to the sink.
class IcalWriter {
 public:
  explicit IcalWriter(ByteSink& out, LineFolding folding = LineFolding::None)
      : out_(out), folding_(folding) {}

  // NAME;PARAM=VALUE:value
  void Write(const Property& property);

 private:
  void WriteContentLine(std::string_view line);

  ByteSink& out_;
  LineFolding folding_;
  std::string line_;  // reused for every line
};

}  // namespace moonsheet
