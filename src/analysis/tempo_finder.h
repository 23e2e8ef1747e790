// The console's track tempo on Linux: each deck's track file analysed on a thread of the deck's
// own, which runs at most one child process at a time; the result kept in the tempo cache, and
// every track without a tempo, or whose tempo changes (its first section's is taken), told in
// one line on the standard error stream.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <optional>
#include <stop_token>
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
  // The analyser runs on the decks' threads, and is stopped when its request is dropped.
  TempoFinder(TrackUrlOf urlOf, const TempoRange& range, const TempoCache& cache,
              std::ostream& errors, Analyser analyser);
  // Stops the analyses under way and waits for their threads.
  ~TempoFinder() override;
  TempoFinder(const TempoFinder&) = delete;
  TempoFinder& operator=(const TempoFinder&) = delete;

  void analyse(int deck, platform::WindowHandle window) override;
  void cancel(int deck) override;
  std::optional<double> found(int deck, platform::WindowHandle window) override;
  // No request waits or is analysed on either deck: each one made so far is done with.
  bool idle();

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

  // A deck's requests, its latest one and its result.
  struct Deck {
    std::optional<Request> pending;
    std::uint64_t latest = 0;  // 0 for none
    std::optional<Result> result;
    std::stop_source running;  // stops the analysis under way
    bool busy = false;         // a request is analysed
  };

  void run(std::size_t slot, const std::stop_token& stop);
  // The tempo of the request's track, folded; none, with the line that says why, for one
  // without or one whose file changed meanwhile.
  std::optional<double> tempoOf(const Request& request, const std::stop_token& stop);
  bool current(const Request& request) const;  // under mutex_
  void tell(const std::string& track, const std::string& why);
  // That the track changes tempo, each section at `level` times its tempo found.
  void tellSections(const std::string& track, const Analysis& analysis, double level);
  void say(const std::string& line);

  TrackUrlOf urlOf_;
  TempoRange range_;
  TempoCache cache_;
  std::ostream& errors_;
  std::mutex errorsMutex_;  // the decks' threads and the console's tell
  Analyser analyser_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::array<Deck, 2> decks_;
  std::uint64_t requests_ = 0;
  std::array<std::jthread, 2> threads_;  // last: they run on everything above
};

}  // namespace analysis
