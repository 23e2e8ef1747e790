// The track tempo on a thread per deck.
#include "analysis/tempo_finder.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <ostream>
#include <sstream>

#include "analysis/file_url.h"

namespace analysis {
namespace {

// Any number but 2 gives slot 0, so the index is always within `decks_`.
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
      threads_{std::jthread([this](const std::stop_token& stop) { run(0, stop); }),
               std::jthread([this](const std::stop_token& stop) { run(1, stop); })} {}

// Both threads are asked to stop before either is joined, so their analyses end side by side. The
// join itself comes with the destruction of `threads_`.
TempoFinder::~TempoFinder() {
  for (std::jthread& thread : threads_) thread.request_stop();
  wake_.notify_all();
}

void TempoFinder::analyse(int deck, platform::WindowHandle window) {
  // Done before the path is known, so that a window without a local file still drops the deck's
  // earlier request and result.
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
    Deck& own = decks_[slot(deck)];
    // The count is shared by both decks and raised before use: the first request is 1, and the 0
    // of a cancelled deck matches none.
    own.latest = ++requests_;
    own.pending = Request{deck, requests_, url, *path};
  }
  // Both threads wait on `wake_`; waking just one could pick the other deck's, which would go back
  // to sleep.
  wake_.notify_all();
}

void TempoFinder::cancel(int deck) {
  const std::scoped_lock lock(mutex_);
  Deck& own = decks_[slot(deck)];
  own.latest = 0;
  own.pending.reset();
  own.result.reset();
  // Stop callbacks registered on this token run here, under `mutex_`, so they must not lock it.
  own.running.request_stop();
}

std::optional<double> TempoFinder::found(int deck, platform::WindowHandle window) {
  std::optional<Result> result;
  {
    const std::scoped_lock lock(mutex_);
    Deck& own = decks_[slot(deck)];
    // Taken out whatever the checks below say, so a result is given once at most.
    result.swap(own.result);
    if (result && result->number != own.latest) return std::nullopt;
  }
  if (!result) return std::nullopt;
  // The player moved to another track meanwhile, under the same title.
  if (urlOf_(window) != result->url) return std::nullopt;
  return result->bpm;
}

bool TempoFinder::idle() {
  const std::scoped_lock lock(mutex_);
  return std::ranges::none_of(decks_, [](const Deck& deck) { return deck.pending || deck.busy; });
}

bool TempoFinder::current(const Request& request) const {
  return decks_[slot(request.deck)].latest == request.number;
}

void TempoFinder::run(std::size_t slot, const std::stop_token& stop) {
  Deck& own = decks_[slot];
  for (;;) {
    Request request;
    std::stop_source running;
    {
      std::unique_lock lock(mutex_);
      // False only when closing with nothing pending. A request still pending is taken even then,
      // and `closing` stops it as soon as it is constructed.
      if (!wake_.wait(lock, stop, [&own] { return own.pending.has_value(); })) return;
      request = std::move(*own.pending);
      own.pending.reset();
      // A copy shares its stop state, which lets `cancel` reach this analysis. Each request needs
      // a new source, since a stop cannot be taken back.
      own.running = running;
      own.busy = true;
    }
    // Closing the console stops the analysis too.
    const std::stop_callback closing(stop, [&running] { running.request_stop(); });
    // Run without `mutex_`, so the console's calls do not wait for an analysis.
    const std::optional<double> bpm = tempoOf(request, running.get_token());
    const std::scoped_lock lock(mutex_);
    // A cancel or newer request during the analysis has changed `latest`, and the tempo is
    // dropped.
    if (bpm && current(request)) own.result = Result{request.number, request.url, *bpm};
    own.busy = false;
  }
}

std::optional<double> TempoFinder::tempoOf(const Request& request, const std::stop_token& stop) {
  const Analysis analysis = AnalysedOnce(request.path, cache_, analyser_, stop);
  if (!analysis.bpm) {
    if (!analysis.failure.empty()) tell(request.path, analysis.failure);
    return std::nullopt;
  }
  const double shown = FoldedTempo(*analysis.bpm, range_);
  // Sections get the factor of the fold, not a fold each, which keeps their ratio: with a range of
  // 100 to 200, 87 is shown as 174, and a section of 90 is told as 180.
  if (!analysis.sections.empty()) tellSections(request.path, analysis, shown / *analysis.bpm);
  return shown;
}

void TempoFinder::tell(const std::string& track, const std::string& why) {
  say("corvane: no tempo for " + track + ": " + why);
}

void TempoFinder::tellSections(const std::string& track, const Analysis& analysis, double level) {
  std::ostringstream line;
  line.imbue(std::locale::classic());
  line << std::fixed << "corvane: the tempo of " << track << " changes:";
  for (std::size_t i = 0; i < analysis.sections.size(); ++i) {
    line << (i == 0 ? " " : ", ") << std::setprecision(3) << analysis.sections[i].bpm * level
         << " BPM from " << std::setprecision(1) << analysis.sections[i].startS << " s";
  }
  say(line.str() + "; the first is shown");
}

// One line, written at once, so that lines of other threads do not come between its parts.
void TempoFinder::say(const std::string& line) {
  const std::scoped_lock lock(errorsMutex_);
  errors_ << line + '\n' << std::flush;
}

}  // namespace analysis
