// Any bytes as a track file: the first byte picks the file's ending (.wav, .flac, .ogg, .mp3 or
// none), the rest is its contents. The decoder and the beat tracker take it without a crash;
// the analysis gives a tempo, finite and above zero, that folds into the DJ's range, or a
// reason and no tempo. Any bytes as a player's track URL give no path or one without a NUL.
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "analysis/file_url.h"
#include "analysis/tempo_fit.h"
#include "analysis/track_analysis.h"
#include "fuzz/fuzz_check.h"

namespace {

constexpr std::array<const char*, 5> Endings = {".wav", ".flac", ".ogg", ".mp3", ""};

// A folder of the process's own, removed with it at the end.
class Folder {
 public:
  Folder() {
    std::string pattern = std::filesystem::temp_directory_path() / "corvane_track_fuzz_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One file per ending, rewritten for each input.
std::string fileFor(std::uint8_t pick) {
  static const Folder folder;
  return folder.path() + "/track" + Endings[pick % Endings.size()];
}

void checkUrl(const std::string& url) {
  const auto path = analysis::LocalPath(url);
  if (!path) return;
  FUZZ_CHECK(url.starts_with("file://"), "a path from a URL that is no file URL");
  FUZZ_CHECK(path->find('\0') == std::string::npos, "a path with a NUL");
  FUZZ_CHECK(path->starts_with("/"), "a path that is not absolute");
}

}  // namespace

// libsndfile leaves libvorbis's stream info behind when it gives up on a broken Ogg Vorbis
// file: a fault of the system's libraries, not of the analysis.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string contents(reinterpret_cast<const char*>(data) + 1, size - 1);
  checkUrl(contents);

  const std::string path = fileFor(data[0]);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
  const analysis::Analysis analysis = analysis::AnalyseTrack(path);
  if (!analysis.bpm) {
    FUZZ_CHECK(!analysis.failure.empty(), "no tempo and no reason");
    return 0;
  }
  FUZZ_CHECK(analysis.failure.empty(), "a tempo and a reason: " + analysis.failure);
  FUZZ_CHECK(std::isfinite(*analysis.bpm) && *analysis.bpm > 0,
             "the tempo " + std::to_string(*analysis.bpm));
  const double folded = analysis::FoldedTempo(*analysis.bpm, {});
  FUZZ_CHECK(folded >= 70 && folded <= 180, "the folded tempo " + std::to_string(folded));
  return 0;
}
