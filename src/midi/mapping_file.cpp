// The mapping file read and replaced.
#include "midi/mapping_file.h"

#include <sstream>
#include <utility>

#include "library/checked_file.h"
#include "platform/file_system.h"

namespace midi {
namespace {

// Whether the line binds the same part as `binding`.
bool bindsPart(const std::string& line, const Binding& binding) {
  const Mapping mapping = ParseMapping(line);
  return !mapping.bindings.empty() && SamePart(mapping.bindings.front(), binding);
}

}  // namespace

MappingFile::MappingFile(platform::FileSystem& files, std::string name)
    : files_(files), name_(std::move(name)) {}

Mapping MappingFile::load() {
  bool found = false;
  library::check(files_, files_.exists(name_, found), "look for", name_);
  if (!found) {
    text_ = DefaultMappingText();
    return ParseMapping(text_);
  }
  text_ = library::readWholeFile(files_, name_, MaxMappingBytes, "the MIDI mapping");
  return ParseMapping(text_);
}

void MappingFile::add(const Binding& binding) {
  std::istringstream lines(text_);
  std::string text;
  for (std::string line; std::getline(lines, line);)
    if (!bindsPart(line, binding)) text += line + "\n";
  text += BindingLine(binding) + "\n";
  library::replaceWholeFile(files_, name_, text);
  text_ = std::move(text);
}

}  // namespace midi
