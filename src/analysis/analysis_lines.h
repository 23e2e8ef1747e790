// What the analysis program (corvane-tempo) prints for a track file, one line each, read back by
// the console and by corvane-songs, which run it as a child process:
//
//   length SECONDS          the track's length, before the analysis, as soon as it is known
//   tempo BPM               the beat counted, between 70 and 180 (the first section's when the
//                           tempo changes); a reader halves or doubles it into a range of its own
//   section START_S BPM     with a tempo change: each section's start and tempo, in order
//   no tempo: WHY           instead of tempo: why the track has none
//
// Numbers take '.' as their decimal separator whatever the locale. A reader ignores lines it
// does not know, so that lines may be added.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/track_analysis.h"

namespace analysis {

std::string LengthLine(double seconds);
// The analysis's lines, each ending in a line break.
std::string AnalysisLines(const Analysis& analysis);

// What a program's lines so far tell: the length once its line came, the analysis once its
// tempo or no-tempo line came.
class AnalysisReader {
 public:
  void read(const std::string& line);
  std::optional<double> length() const { return length_; }
  bool done() const { return done_; }
  // The analysis read; "" without one.
  const Analysis& analysis() const { return analysis_; }

 private:
  std::optional<double> length_;
  bool done_ = false;
  Analysis analysis_;
};

}  // namespace analysis
