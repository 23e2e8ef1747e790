// The track tempo on a thread of its own.
#include "analysis/tempo_finder.h"

#include <ostream>
#include <sstream>

#include "analysis/file_url.h"

namespace analysis {
namespace {

// Takes requests from the console's thread to a worker through pending_ and leaves at most one
// result per deck for found() to collect. Each request gets a rising number, and a deck's entry in
// latest_ decides whether a queued request or a finished result still counts. The mutex guards
// queue, numbers and results, but is free during the analysis.
std::size_t slot(int deck) {
  return deck == 2 ? 1 : 0;
}

}  // namespace

TempoFinder::TempoFinder(TrackUrlOf urlOf, const TempoRange& range, const TempoCache& cache,
                         std::ostream& errors, Analyser analyser)
    : urlOf_(std::move(urlOf)),
      range_(range),
      cache_(cache),
      errors_(errors),
      analyser_(std::move(analyser)),
      thread_([this](const std::stop_token& stop) { run(stop); }) {}

TempoFinder::~TempoFinder() {
  thread_.request_stop();
  wake_.notify_all();
}

void TempoFinder::analyse(int deck, platform::WindowHandle window) {
  // Done before the path is known, so a deck without a local file also loses its earlier request
  // and result.
  cancel(deck);
  const std::string url = urlOf_(window);
  const std::optional<std::string> path = LocalPath(url);
  if (!path) {
    tell(url.empty() ? "the track of deck " + std::to_string(deck) : url,
         url.empty() ? "the player names no track file" : "not a local file");
    return;
  }
  {
    const std::scoped_lock lock(mutex_);
    // Counting starts at 1, as 0 means none: decks 1 and 2 get 1 and 2, a second request for deck
    // 1 gets 3, and request 1 no longer counts.
    latest_[slot(deck)] = ++requests_;
    pending_.push_back({deck, requests_, url, *path});
  }
  wake_.notify_all();
}

void TempoFinder::cancel(int deck) {
  const std::scoped_lock lock(mutex_);
  // A queued request stays in pending_; the worker skips it because no request has number 0.
  latest_[slot(deck)] = 0;
  results_[slot(deck)].reset();
}

std::optional<double> TempoFinder::found(int deck, platform::WindowHandle window) {
  std::optional<Result> result;
  {
    const std::scoped_lock lock(mutex_);
    // Taken out, so a tempo is handed over once.
    result.swap(results_[slot(deck)]);
    if (result && result->number != latest_[slot(deck)]) return std::nullopt;
  }
  if (!result) return std::nullopt;
  // The player moved to another track meanwhile, under the same title.
  if (urlOf_(window) != result->url) return std::nullopt;
  return result->bpm;
}

bool TempoFinder::current(const Request& request) const {
  return latest_[slot(request.deck)] == request.number;
}

void TempoFinder::run(const std::stop_token& stop) {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !pending_.empty(); })) return;
      request = std::move(pending_.front());
      pending_.pop_front();
      if (!current(request)) continue;
    }
    const std::optional<double> bpm = tempoOf(request);
    if (!bpm) continue;
    const std::scoped_lock lock(mutex_);
    // Checked again, since the deck may have been cancelled or asked anew during the analysis.
    if (current(request)) results_[slot(request.deck)] = Result{request.number, request.url, *bpm};
  }
}

std::optional<double> TempoFinder::tempoOf(const Request& request) {
  const Analysis analysis = AnalysedOnce(request.path, cache_, analyser_);
  if (!analysis.bpm) {
    tell(request.path, analysis.failure);
    return std::nullopt;
  }
  // With a range of 70 to 180, 200 BPM becomes 100.
  return FoldedTempo(*analysis.bpm, range_);
}

// One line, written at once, so that lines of other threads do not come between its parts.
void TempoFinder::tell(const std::string& track, const std::string& why) {
  std::ostringstream line;
  line << "corvane: no tempo for " << track << ": " << why << '\n';
  errors_ << line.str() << std::flush;
}

}  // namespace analysis
