// The console's track tempo on Linux: each deck's track file analysed on a thread of its own,
// the result kept in the tempo cache, and every track without a tempo told in one line on the
// standard error stream.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "analysis/cached_analysis.h"
#include "analysis/tempo_fit.h"
#include "platform/track_tempo.h"

namespace analysis {

// The track a player window plays, as its xesam:url; empty when it names none. Asked on the
// console's thread only.
using TrackUrlOf = std::function<std::string(platform::WindowHandle)>;

class TempoFinder final : public platform::TrackTempo {
 public:
  // The analyser runs on the finder's thread.
  TempoFinder(TrackUrlOf urlOf, const TempoRange& range, const TempoCache& cache,
              std::ostream& errors, Analyser analyser = AnalyseTrack);
  // Waits for the analysis under way, if any.
  ~TempoFinder() override;
  TempoFinder(const TempoFinder&) = delete;
  TempoFinder& operator=(const TempoFinder&) = delete;

  void analyse(int deck, platform::WindowHandle window) override;
  void cancel(int deck) override;
  std::optional<double> found(int deck, platform::WindowHandle window) override;

 private:
  struct Request {
    int deck = 1;
    std::uint64_t number = 0;
    std::string url;
    std::string path;
  };
  struct Result {
    std::uint64_t number = 0;
    std::string url;
    double bpm = 0;
  };

  void run(const std::stop_token& stop);
  // The tempo of the request's track, folded; none, with the line that says why, for one
  // without or one whose file changed meanwhile.
  std::optional<double> tempoOf(const Request& request);
  bool current(const Request& request) const;  // under mutex_
  void tell(const std::string& track, const std::string& why);

  TrackUrlOf urlOf_;
  TempoRange range_;
  TempoCache cache_;
  std::ostream& errors_;
  Analyser analyser_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<Request> pending_;
  std::array<std::uint64_t, 2> latest_{};  // each deck's latest request; 0 for none
  std::array<std::optional<Result>, 2> results_;
  std::uint64_t requests_ = 0;
  std::jthread thread_;  // last: it runs on everything above
};

}  // namespace analysis
