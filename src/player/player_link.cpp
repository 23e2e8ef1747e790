// The player link: requests with bounded waits, the player search, the deck swap.
#include "player/player_link.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ui/host.h"

namespace player {
namespace {

// The query selectors (lParam of WM_USER).
constexpr std::int32_t QueryTime = 105;  // wParam 0: position in ms, 1: length in seconds
constexpr std::int32_t QueryState = 104;
constexpr std::int32_t JumpTo = 106;  // wParam: target in ms

// The menu commands (wParam of WM_COMMAND).
constexpr std::uint32_t CommandPrevious = 40044;
constexpr std::uint32_t CommandPlay = 40045;
constexpr std::int32_t PlayLParam = 1000;
constexpr std::uint32_t CommandPause = 40046;
constexpr std::uint32_t CommandNext = 40048;
constexpr std::uint32_t CommandForward = 40060;
constexpr std::uint32_t CommandBack = 40061;

// Folds only a to z, so the result does not depend on the C locale. The loop stops one short of
// the buffer, so the zeroed last byte always ends the copy. The whole name must match: "Winamp
// v1.x" does, a longer name does not.
bool isPlayerClass(const char* className) {
  char upper[ClassBufferSize] = {};
  for (int i = 0; i < ClassBufferSize - 1 && className[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(className[i]);
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : className[i];
  }
  return std::strcmp(upper, PlayerClassUpper) == 0;
}

}  // namespace

PlayerLink::PlayerLink(platform::WindowSystem& windows, ui::Clock& clock)
    : windows_(windows), clock_(clock) {}

PlayerLink::Run::Run(PlayerLink& link) : link_(link) {
  ++link_.openRuns_;
}

// Runs may nest: with two open, ending the inner one leaves the count at 1 and hung_ untouched, so
// a player that timed out there stays unasked in the outer one. stalled_ is kept, since it must
// outlast the handler.
PlayerLink::Run::~Run() {
  if (--link_.openRuns_ == 0) link_.hung_.clear();
}

std::int32_t PlayerLink::Run::request(platform::WindowHandle window, std::uint32_t message,
                                      std::uint32_t wParam, std::int32_t lParam) {
  // Taken before the send, so the wait itself counts toward the probe spacing: a request sent at
  // 5000 that times out at 5050 allows the next probe at 6000.
  const std::int64_t askedMs = link_.clock_.nowMs();
  // Callers cannot tell this 0, or the one after a timeout, from a player's real answer of 0.
  if (!link_.asks(window, askedMs)) return 0;
  const auto answer = link_.windows_.sendMessage(window, message, wParam, lParam, AnswerWaitMs);
  if (!answer) {
    link_.markHung(window, askedMs);
    return 0;
  }
  link_.answered(window);
  return *answer;
}

void PlayerLink::Run::command(platform::WindowHandle window, std::uint32_t id,
                              std::int32_t lParam) {
  request(window, CommandMessage, id, lParam);
}

std::int32_t PlayerLink::Run::lengthQuery(platform::WindowHandle window) {
  return request(window, UserMessage, 1, QueryTime);
}

std::int32_t PlayerLink::Run::positionQuery(platform::WindowHandle window) {
  return request(window, UserMessage, 0, QueryTime);
}

std::int32_t PlayerLink::Run::playStateQuery(platform::WindowHandle window) {
  return request(window, UserMessage, 0, QueryState);
}

void PlayerLink::Run::jump(platform::WindowHandle window, std::int32_t targetMs) {
  request(window, UserMessage, static_cast<std::uint32_t>(targetMs), JumpTo);
}

void PlayerLink::Run::play(platform::WindowHandle window) {
  command(window, CommandPlay, PlayLParam);
}

void PlayerLink::Run::pauseToggle(platform::WindowHandle window) {
  command(window, CommandPause);
}

void PlayerLink::Run::previousSong(platform::WindowHandle window) {
  command(window, CommandPrevious);
}

void PlayerLink::Run::nextSong(platform::WindowHandle window) {
  command(window, CommandNext);
}

void PlayerLink::Run::forward5s(platform::WindowHandle window) {
  command(window, CommandForward);
}

void PlayerLink::Run::back5s(platform::WindowHandle window) {
  command(window, CommandBack);
}

// The title is read from the system, not asked of the player, so it never waits and is read as
// it stands even for a player that did not answer earlier in this run: an empty title would put
// out the deck's LOCK, and the song's return would recall it over the user's edits.
std::string PlayerLink::Run::titleRead(platform::WindowHandle window) {
  if (window == 0) return {};
  char buffer[TitleBufferSize] = {};
  // The count is not needed: the buffer starts zeroed, so a window that is gone yields an empty
  // title.
  link_.windows_.windowText(window, buffer, TitleBufferSize);
  return std::string(buffer, std::find(buffer, buffer + TitleBufferSize - 1, '\0'));
}

bool PlayerLink::asks(platform::WindowHandle window, std::int64_t nowMs) {
  // Checked before the probe's turn, so a window that timed out in this run neither gets a second
  // request nor uses up its next probe.
  if (window == 0 || std::find(hung_.begin(), hung_.end(), window) != hung_.end()) return false;
  const auto stalled = std::find_if(stalled_.begin(), stalled_.end(),
                                    [window](const Stalled& s) { return s.window == window; });
  if (stalled == stalled_.end()) return true;
  if (nowMs - stalled->askedMs < HungProbeMs) return false;
  // The turn is taken before the answer is known. A player first asked at 2000 is refused at 2999
  // and probed at 3000; if that fails too, the next probe comes at 4000 at the earliest.
  stalled->askedMs = nowMs;
  return true;
}

void PlayerLink::answered(platform::WindowHandle window) {
  std::erase_if(stalled_, [window](const Stalled& s) { return s.window == window; });
}

// hung_ gets no second entry for a window in one run, because asks() refuses those already listed.
// A known stalled entry is left alone, as asks() has already moved its time to this probe.
void PlayerLink::markHung(platform::WindowHandle window, std::int64_t askedMs) {
  hung_.push_back(window);
  const bool known = std::any_of(stalled_.begin(), stalled_.end(),
                                 [window](const Stalled& s) { return s.window == window; });
  if (!known) stalled_.push_back({window, askedMs});
}

platform::WindowHandle PlayerLink::nextPlayerBelow(platform::WindowHandle window) {
  // Steps down before the first test, so the window passed in is never returned as its own
  // successor.
  for (window = windows_.nextWindow(window); window != 0; window = windows_.nextWindow(window)) {
    // Zeroed anew for each window, so a failed read cannot match on the previous window's name.
    char className[ClassBufferSize] = {};
    windows_.className(window, className, ClassBufferSize);
    if (isPlayerClass(className)) return window;
  }
  return 0;
}

bool PlayerLink::FindPlayers(platform::WindowHandle& first, platform::WindowHandle& second) {
  first = windows_.findWindow(PlayerClass);
  if (first == 0) return false;
  // Held in a local so that a failed search leaves `second` as it was, though `first` may already
  // be new.
  const platform::WindowHandle below = nextPlayerBelow(first);
  if (below == 0) return false;
  second = below;
  return true;
}

// Hung marks are kept by window handle, not by deck, so they follow the players through the swap.
void SwapPlayers(platform::WindowHandle& window1, platform::WindowHandle& window2) {
  std::swap(window1, window2);
}

}  // namespace player
