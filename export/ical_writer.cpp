#include "ical_writer.h"

namespace moonsheet {
namespace {

// Every content line ends with a carriage return and a line feed.
constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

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
  out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  out_.write(kLineEnd.data(), static_cast<std::streamsize>(kLineEnd.size()));
}

}  // namespace moonsheet
