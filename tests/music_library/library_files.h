// Track files for the library's tests: a folder of their own, removed afterwards, and short
// tones in each format, made by sox and lame.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace music_library_test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvane-library-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             path_, std::filesystem::directory_options::skip_permission_denied, ignored)) {
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs a shell command, failing the test when it fails.
inline void Run(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A tone of `seconds` in the format its name's extension gives (wav, flac, ogg or mp3), without
// tags: sox writes it, lame encodes the MP3.
inline void MakeTone(const std::string& path, double seconds = 0.5) {
  const std::string tone = "synth " + std::to_string(seconds) + " sine 440";
  if (std::filesystem::path(path).extension() != ".mp3") {
    Run("sox -n -r 44100 -c 1 -b 16 '" + path + "' " + tone);
    return;
  }
  const std::string wav = path + ".tone.wav";
  Run("sox -n -r 44100 -c 1 -b 16 -e signed '" + wav + "' " + tone);
  Run("lame --quiet '" + wav + "' '" + path + "'");
  std::filesystem::remove(wav);
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace music_library_test
