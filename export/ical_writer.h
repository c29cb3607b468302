// iCalendar content lines. A property is data (name, parameters, value); the
// writer turns it into one line and owns the line ending.
#pragma once

#include <ostream>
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

// Writes properties as content lines, each ended by CR LF, to a stream that
// must be open in binary mode so that nothing rewrites the line ends.
class IcalWriter {
 public:
  explicit IcalWriter(std::ostream& out) : out_(out) {}

  // NAME;PARAM=VALUE:value
  void Write(const Property& property);

 private:
  void WriteContentLine(std::string_view line);

  std::ostream& out_;
  std::string line_;  // reused for every line
};

}  // namespace moonsheet
