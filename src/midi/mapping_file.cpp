// The mapping file read and replaced.
#include "midi/mapping_file.h"

#include <memory>
#include <sstream>
#include <utility>

#include "library/checked_file.h"
#include "platform/file_system.h"

namespace midi {
namespace {

// Whether the line binds the same part as `binding`.
bool bindsPart(const std::string& line, const Binding& binding) {
  // A single line gives at most one binding. Comments, blank lines and unreadable lines give none,
  // which is why add keeps them.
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
    // The default text is kept but not written; the first add puts all of it in the new file
    // together with the learned binding.
    text_ = DefaultMappingText();
    return ParseMapping(text_);
  }
  library::CheckedFile file =
      library::openChecked(files_, &platform::FileSystem::openForReading, name_);
  std::string text(static_cast<std::size_t>(file.size()), '\0');
  file.read(text.data(), text.size());
  file.close();
  text_ = std::move(text);
  return ParseMapping(text_);
}

void MappingFile::add(const Binding& binding) {
  // Works from text_ and not from the disk, so load has to come first, and changes made to the
  // file since then are overwritten.
  std::istringstream lines(text_);
  std::string text;
  for (std::string line; std::getline(lines, line);)
    if (!bindsPart(line, binding)) text += line + "\n";
  text += BindingLine(binding) + "\n";
  write(text);
  // Comes after write, so that an exception there leaves text_ matching the unchanged file.
  text_ = std::move(text);
}

void MappingFile::write(const std::string& text) {
  std::string temporary;
  std::unique_ptr<platform::File> opened;
  library::check(files_, files_.createNew(name_ + ".", name_, temporary, opened),
                 "create a file beside", name_);
  try {
    library::CheckedFile file(files_, std::move(opened), temporary);
    file.write(text.data(), text.size());
    file.flush();
    // The file is closed before it takes the real name, so a failed write or flush never reaches
    // the old file.
    file.close();
    library::check(files_, files_.replace(temporary, name_), "replace", name_);
  } catch (...) {
    files_.remove(temporary);
    throw;
  }
}

}  // namespace midi
