// The analysis module's entry: AnalyseTrack for the console, which opens the module at run time.
#include <cstdio>
#include <exception>

#include "analysis/track_module.h"

// Turns the analysis into plain C values, writing `bpm` only on success; a std::exception ends
// here as a failure text instead of crossing the C boundary.
extern "C" __attribute__((visibility("default"))) int corvane_analyse_track(const char* path,
                                                                            double* bpm,
                                                                            char* failure,
                                                                            std::size_t size) {
  try {
    const analysis::Analysis analysis = analysis::AnalyseTrack(path);
    if (analysis.bpm) {
      *bpm = *analysis.bpm;
      return 1;
    }
    // The "%s" keeps a percent sign in the reason from being read as a format.
    std::snprintf(failure, size, "%s", analysis.failure.c_str());
  } catch (const std::exception& error) {
    std::snprintf(failure, size, "%s", error.what());
  }
  return 0;
}
