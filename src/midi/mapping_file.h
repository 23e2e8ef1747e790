// The mapping file: read at the start, and written again by each binding learned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "midi/mapping.h"
#include "platform/forward.h"

namespace midi {

// A mapping file holds at most this many bytes: tens of thousands of lines.
constexpr std::uint64_t MaxMappingBytes = std::uint64_t{1} << 20;

// The report of the lines of the mapping file `file` that cannot be read, in the order of the
// lines: the first MostReportedLines, each cut at ReportLineLength characters, and how many
// more there are.
constexpr std::size_t MostReportedLines = 20;
constexpr std::size_t ReportLineLength = 80;
std::string MappingReport(const std::string& file, std::vector<Problem> problems);

class MappingFile {
 public:
  MappingFile(platform::FileSystem& files, std::string name);

  const std::string& name() const { return name_; }
  // The file's name before it is first loaded; empty: no file.
  void setName(std::string name) { name_ = std::move(name); }
  // The file's mapping, or the default one when there is no file. base::IoError when the file
  // exists but cannot be read, is not a regular file or holds more than MaxMappingBytes.
  Mapping load();
  // The file with `binding` as its last line and without the other lines of the same part,
  // every other line kept as it stands (those that cannot be read too). Written under a name of
  // its own, then renamed over the file in one step (over a link's target, where it lies);
  // base::IoError when that fails, and the file is then as it was.
  void add(const Binding& binding);

 private:
  platform::FileSystem& files_;
  std::string name_;
  std::string text_;  // what the file holds, or the default mapping's text while there is none
};

}  // namespace midi
