// The library's tracks without a tempo, analysed in the background: child processes at the
// lowest priority, on all cores but one, each given a share of the tracks in turn; what they
// find goes to the tempo cache, where the tempo column reads it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace music_library {

// A child analysing tracks: its process and the read end of its standard output, a line per
// track done.
struct AnalysisChild {
  pid_t pid = -1;
  int output = -1;
};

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
  // Ends the children still running.
  ~BackgroundAnalysis();
  BackgroundAnalysis(const BackgroundAnalysis&) = delete;
  BackgroundAnalysis& operator=(const BackgroundAnalysis&) = delete;

  // Analyses these tracks, after the children running end their share.
  void Analyse(std::vector<std::string> paths);
  // Takes in what the children printed and starts the next shares; true when a share ended
  // since the last call (the cache holds new tempos).
  bool Poll();

  std::size_t done() const { return done_; }
  std::size_t total() const { return total_; }
  bool running() const { return !children_.empty() || !waiting_.empty(); }

 private:
  void startShares();
  // Counts the lines the child printed; false once it ended.
  bool readFrom(const AnalysisChild& child);

  std::string program_;
  std::size_t slots_ = 1;
  std::deque<std::string> waiting_;
  std::vector<AnalysisChild> children_;
  std::size_t done_ = 0;
  std::size_t total_ = 0;
};

}  // namespace music_library
