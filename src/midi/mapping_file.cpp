// The mapping file read and replaced.
#include "midi/mapping_file.h"

#include <algorithm>
#include <sstream>
#include <string_view>
#include <utility>

#include "library/checked_file.h"
#include "platform/file_system.h"

namespace midi {
namespace {

// Whether the line binds the same part as `binding`.
bool bindsPart(const std::string& line, const Binding& binding) {
  // Comments, blank lines and unreadable lines give no binding, so they match no part and add
  // keeps them.
  const Mapping mapping = ParseMapping(line);
  return !mapping.bindings.empty() && SamePart(mapping.bindings.front(), binding);
}

// "line N: what is wrong", cut to the report's line length.
std::string reportLine(const Problem& problem) {
  constexpr std::string_view Cut = "...";
  std::string line = "line " + std::to_string(problem.line) + ": " + problem.text;
  if (line.size() > ReportLineLength) {
    // Leaves room for the dots: a longer line becomes 77 characters and "...", 80 in all.
    line.resize(ReportLineLength - Cut.size());
    line += Cut;
  }
  return line;
}

}  // namespace

std::string MappingReport(const std::string& file, std::vector<Problem> problems) {
  std::ranges::stable_sort(problems, {}, &Problem::line);
  std::string text =
      "Some lines of the MIDI mapping " + file + " cannot be read; the other lines are in use.";
  const std::size_t shown = std::min(problems.size(), MostReportedLines);
  for (std::size_t i = 0; i < shown; ++i) {
    text += '\n';
    text += reportLine(problems[i]);
  }
  // With 25 problems, 20 are listed and the text ends in "... and 5 more lines".
  if (problems.size() > shown) {
    text += "\n... and ";
    text += std::to_string(problems.size() - shown);
    text += " more lines";
  }
  return text;
}

MappingFile::MappingFile(platform::FileSystem& files, std::string name)
    : files_(files), name_(std::move(name)) {}

Mapping MappingFile::load() {
  bool found = false;
  library::check(files_, files_.exists(name_, found), "look for", name_);
  if (!found) {
    // Kept although no file is written yet, so the first add stores the whole default mapping
    // along with the new line.
    text_ = DefaultMappingText();
    return ParseMapping(text_);
  }
  text_ = library::readWholeFile(files_, name_, MaxMappingBytes, "the MIDI mapping");
  return ParseMapping(text_);
}

void MappingFile::add(const Binding& binding) {
  // Works on the text that load kept rather than reading the file again, so load has to come
  // first.
  std::istringstream lines(text_);
  std::string text;
  for (std::string line; std::getline(lines, line);)
    if (!bindsPart(line, binding)) text += line + "\n";
  text += BindingLine(binding) + "\n";
  library::replaceWholeFile(files_, name_, text);
  // Changed only once the file has been replaced; if that throws, text_ still matches what the
  // file holds.
  text_ = std::move(text);
}

}  // namespace midi
