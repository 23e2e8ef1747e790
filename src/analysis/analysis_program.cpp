// corvane-tempo FILE: the analysis program the console and corvane-songs run as a child process
// for each track file, and a music library may run too. It prints the lines analysis_lines.h
// describes on its standard output and exits with 0, or with 2 and its usage on the standard
// error stream for a wrong command line.
#include <iostream>
#include <string>

#include "analysis/analysis_lines.h"
#include "analysis/beat_tracking.h"
#include "analysis/track_analysis.h"
#include "analysis/track_file.h"

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: corvane-tempo FILE\n";
    return 2;
  }
  const std::string path = argv[1];
  if (auto why = analysis::Unreadable(path)) {
    std::cout << analysis::AnalysisLines({std::nullopt, *why, {}}) << std::flush;
    return 0;
  }
  // First, so that the reader knows how long the analysis may take.
  if (const auto seconds = analysis::TrackSeconds(path))
    std::cout << analysis::LengthLine(*seconds) << std::flush;
  std::cout << analysis::AnalysisLines(analysis::AnalyseTrack(path)) << std::flush;
  return 0;
}
