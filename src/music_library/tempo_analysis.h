// The library's tracks without a tempo, analysed in the background: one child process at a time
// at the lowest priority, corvane-songs analyse, which runs the analysis program on all cores but
// one and keeps what it finds in the tempo cache, where the tempo column reads it; each child is
// given a share of the tracks in turn.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace music_library {

// A child analysing tracks: its process, which leads a process group of its own with the
// analyses it runs, and the read end of its standard output, a line per track done in the order
// given: "PATH  BPM 123.500" (folded into 70-180), or "PATH  no tempo: why", a track that changes
// tempo followed by a line per section, "PATH  section 1 from 0.500 s  BPM 126.000".
struct AnalysisChild {
  pid_t pid = -1;
  int output = -1;
};

// Whether the line is one of a section's, after its track's own line.
bool IsSectionLine(const std::string& line);
// The tempo a track's line gives, in BPM as printed; none for a track without one and for a
// section's line.
std::optional<float> TempoOfLine(const std::string& line, std::string& path);

// The one place a child is started: `program analyse PATH...` (corvane-songs, which fills the
// tempo cache), at the lowest priority, its output a pipe the caller reads without blocking,
// its error stream dropped. pid -1 when it cannot be started.
AnalysisChild SpawnAnalysis(const std::string& program, const std::vector<std::string>& paths);

// corvane-songs beside the program (as installed), or where the build puts it.
std::string AnalysisProgram();

class BackgroundAnalysis {
 public:
  // `program` empty: nothing is analysed.
  explicit BackgroundAnalysis(std::string program);
  // Ends the child still running, with the analyses it runs.
  ~BackgroundAnalysis();
  BackgroundAnalysis(const BackgroundAnalysis&) = delete;
  BackgroundAnalysis& operator=(const BackgroundAnalysis&) = delete;

  // The next tracks to analyse, at most `count` of them; none when all were given.
  using NextShare = std::function<std::vector<std::string>(std::size_t count)>;
  // Analyses `total` tracks, as `nextShare` gives them, in place of those still waiting.
  void Analyse(std::size_t total, NextShare nextShare);
  // Takes in what the child printed and starts the next share; the tempos found since the last
  // call, by path, as the child printed them.
  std::unordered_map<std::string, float> Poll();

  std::size_t done() const { return done_; }
  std::size_t total() const { return total_; }
  bool running() const { return child_.has_value() || nextShare_ != nullptr; }

 private:
  struct Running {
    AnalysisChild child;
    std::string partLine;  // what it printed after its last line break
  };
  void startShare();
  // Takes in the lines the child printed; false once it ended.
  bool readFrom(Running& running, std::unordered_map<std::string, float>& found);

  std::string program_;
  NextShare nextShare_;  // nullptr once every share was given
  std::optional<Running> child_;
  std::size_t done_ = 0;
  std::size_t total_ = 0;
};

}  // namespace music_library
