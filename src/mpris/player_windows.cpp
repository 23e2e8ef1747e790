// The MPRIS players as player windows.
#include "mpris/player_windows.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "sim/ascii.h"
#include "sim/player.h"
#include "sim/trace.h"

namespace mpris {
namespace {

constexpr std::int64_t UsPerMs = 1000;

// Copies NUL-terminated, cut to size - 1 characters; the number of characters copied.
int copyText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

bool isQuery(const PlayerRequest& request) {
  return request.request == Request::Position || request.request == Request::Length ||
         request.request == Request::PlayState;
}

// Whether the request decides the song or the play state; a jump or a wind moves the position
// alone, and leaves a skip's pause held.
bool decidesSongOrState(Request request) {
  return request == Request::Play || request == Request::PauseToggle ||
         request == Request::Previous || request == Request::Next || request == Request::OpenFile;
}

}  // namespace

PlayerWindows::PlayerWindows(PlayerCalls& bus, sim::Trace& trace,
                             std::function<Clock::time_point()> now)
    : bus_(bus),
      trace_(trace),
      now_(std::move(now)),
      skipPauses_([this](const BusPlayer& player) { repause(player); }) {}

platform::WindowHandle PlayerWindows::findWindow(const char* className) {
  if (className == nullptr || !sim::equalsIgnoringCase(className, sim::PlayerClassName)) return 0;
  const auto players = bus_.present();
  return players.empty() ? 0 : players.front()->window;
}

platform::WindowHandle PlayerWindows::nextWindow(platform::WindowHandle window) {
  const auto players = bus_.present();
  const auto it = std::find_if(players.begin(), players.end(),
                               [window](const BusPlayer* p) { return p->window == window; });
  if (it == players.end() || std::next(it) == players.end()) return 0;
  return (*std::next(it))->window;
}

int PlayerWindows::className(platform::WindowHandle window, char* buffer, int size) {
  return copyText(bus_.find(window) != nullptr ? sim::PlayerClassName : "", buffer, size);
}

int PlayerWindows::windowText(platform::WindowHandle window, char* buffer, int size) {
  const BusPlayer* player = bus_.find(window);
  if (player == nullptr) return copyText("", buffer, size);
  const PlayerFacts& facts = player->facts;
  return copyText(
      windowTitle(trackNumber(facts.tracks, facts.trackId), songTitle(facts.artist, facts.title)),
      buffer, size);
}

void PlayerWindows::sendMessage(platform::WindowHandle window,
                                const platform::WindowMessage& message,
                                platform::AnswerHandler answered) {
  std::deque<Sent>& sent = sent_[window];
  sent.push_back({message, std::move(answered), nextId_++});
  commandHandedOver(window, sent.back());
  if (sent.size() == 1) startFirst(window);
}

// The skip's own pause toggle comes after its song change, which marks the player: that one
// starts the hold instead, when it is sent.
void PlayerWindows::commandHandedOver(platform::WindowHandle window, Sent& sent) {
  BusPlayer* player = bus_.find(window);
  const auto request = requestOf(sent.message.message, sent.message.wParam, sent.message.lParam);
  if (player == nullptr || !request || !decidesSongOrState(request->request)) return;
  if (request->request == Request::PauseToggle && player->playsAsWinamp) return;
  sent.resumesSkip =
      request->request == Request::PauseToggle && skipPauses_.watching(*player, now_());
  skipPauses_.commanded(*player);
  std::erase_if(sent_[window],
                [](const Sent& waiting) { return waiting.repause && !waiting.started; });
}

void PlayerWindows::repause(const BusPlayer& player) {
  std::deque<Sent>& sent = sent_[player.window];
  if (std::any_of(sent.begin(), sent.end(), [](const Sent& waiting) { return waiting.repause; }))
    return;
  Sent pause{{}, {}, nextId_++};
  pause.repause = true;
  sent.push_back(std::move(pause));
  if (sent.size() == 1) startFirst(player.window);
}

void PlayerWindows::startFirst(platform::WindowHandle window) {
  Sent& first = sent_[window].front();
  BusPlayer* player = bus_.find(window);
  const auto request = requestOf(first.message.message, first.message.wParam, first.message.lParam);
  if (player == nullptr || (!request && !first.repause)) {
    finishFirst(window, first.id,
                {player == nullptr ? platform::Delivery::Gone : platform::Delivery::Answered, 0});
    return;
  }
  first.started = true;
  first.startedAt = now_();
  if (first.repause) {
    bus_.call(*player, "Pause",
              [this, window, id = first.id](Outcome) { finishFirst(window, id, {}); });
    return;
  }
  answer(*player, *request, first,
         [this, window, player, id = first.id, message = first.message, request = *request,
          startedAt = first.startedAt](std::optional<std::int32_t> result) {
           const auto waited =
               std::chrono::duration_cast<std::chrono::milliseconds>(now_() - startedAt);
           trace(*player, message, request, result, waited.count());
           finishFirst(window, id,
                       result ? platform::MessageAnswer{platform::Delivery::Answered, *result}
                              : platform::MessageAnswer{platform::Delivery::GaveUp, 0});
         });
}

void PlayerWindows::finishFirst(platform::WindowHandle window, std::uint64_t id,
                                platform::MessageAnswer answer) {
  std::deque<Sent>& sent = sent_[window];
  if (sent.empty() || sent.front().id != id) return;
  answers_.push_back({std::move(sent.front().answered), answer});
  sent.pop_front();
  if (!sent.empty()) startFirst(window);
}

// The bus drops the calls to a player that left unanswered: its messages answer as a gone
// window's.
void PlayerWindows::handOver() {
  for (auto& [window, sent] : sent_) {
    while (!sent.empty() && bus_.find(window) == nullptr) {
      answers_.push_back({std::move(sent.front().answered), {platform::Delivery::Gone, 0}});
      sent.pop_front();
    }
  }
  while (!answers_.empty()) {
    const std::vector<Answer> come = std::move(answers_);
    answers_.clear();
    for (const Answer& answer : come) {
      if (answer.answered) answer.answered(answer.answer);
    }
  }
}

bool PlayerWindows::answering(const BusPlayer& player) const {
  const auto sent = sent_.find(player.window);
  if (sent == sent_.end() || sent->second.empty() || !sent->second.front().started) return true;
  return now_() - sent->second.front().startedAt < AnsweringWithin;
}

void PlayerWindows::commandDropped(platform::WindowHandle window, const std::string& line) {
  const auto& players = bus_.everyPlayer();
  const auto player = std::find_if(players.begin(), players.end(),
                                   [window](const auto& p) { return p->window == window; });
  const int number = player != players.end() ? (*player)->number : 0;
  dropped_.push_back("player " + std::to_string(number) + ": " + line);
  trace_.write({{"player", number}, {"dropped", line}});
  std::cerr << "corvane: " << dropped_.back() << std::endl;
}

void PlayerWindows::answer(BusPlayer& player, const PlayerRequest& request, const Sent& sent,
                           Done done) {
  const auto commandDone = [done](Outcome outcome) {
    done(outcome == Outcome::Unanswered ? std::nullopt : std::optional<std::int32_t>(0));
  };
  switch (request.request) {
    case Request::Position:
      query(player, "Position", done,
            [](const PlayerFacts& facts) { return positionAnswer(facts.positionUs); });
      return;
    case Request::Length:
      query(player, "Metadata", done,
            [](const PlayerFacts& facts) { return lengthAnswer(facts.lengthUs); });
      return;
    case Request::PlayState:
      query(player, "PlaybackStatus", done,
            [](const PlayerFacts& facts) { return playStateAnswer(facts.playbackStatus); });
      return;
    case Request::Jump: setPosition(player, request.targetMs, commandDone); return;
    case Request::Play:
      player.playsAsWinamp = false;
      setPosition(player, 0, [this, &player, commandDone](Outcome restart) {
        if (restart == Outcome::Unanswered) {
          commandDone(restart);
          return;
        }
        bus_.call(player, "Play", commandDone);
      });
      return;
    case Request::PauseToggle: togglePause(player, sent.resumesSkip, commandDone); return;
    case Request::Previous: changeSong(player, "Previous", commandDone); return;
    case Request::Next: changeSong(player, "Next", commandDone); return;
    case Request::Forward: bus_.seek(player, StepUs, commandDone); return;
    case Request::Back: bus_.seek(player, -StepUs, commandDone); return;
    case Request::OpenFile: openFile(player, sent.message.text, std::move(done)); return;
  }
  done(0);
}

template <typename AnswerOf>
void PlayerWindows::query(BusPlayer& player, const char* property, Done done, AnswerOf answerOf) {
  bus_.fetch(player, property, [&player, done, answerOf](Outcome outcome) {
    switch (outcome) {
      case Outcome::Unanswered: done(std::nullopt); return;
      case Outcome::Refused: done(0); return;
      case Outcome::Answered: done(answerOf(player.facts)); return;
    }
  });
}

// A Winamp plays the song it changes to, also out of a pause, while an MPRIS player keeps its
// pause. The player is not started here, where the new song would be heard before the pause
// toggle that a skip sends next: it counts as playing for that toggle instead, which so leaves
// it paused, as a skipped Winamp is.
void PlayerWindows::changeSong(BusPlayer& player, const char* method, OutcomeHandler done) {
  const bool paused = player.playsAsWinamp || player.facts.playbackStatus == "Paused";
  bus_.call(player, method, [&player, paused, done](Outcome outcome) {
    player.playsAsWinamp = paused && outcome == Outcome::Answered;
    done(outcome);
  });
}

// A player may ignore a pause that comes right after the song change and play the new song:
// the pause is held for a while. The DJ's toggle meanwhile takes the player out of the pause the
// skip left it in, whether or not the player kept it so far.
void PlayerWindows::togglePause(BusPlayer& player, bool resumesSkip, OutcomeHandler done) {
  if (std::exchange(player.playsAsWinamp, false)) {
    skipPauses_.skipped(player, now_());
    bus_.call(player, "Pause", std::move(done));
  } else {
    bus_.call(player, resumesSkip ? "Play" : "PlayPause", std::move(done));
  }
}

// MPRIS has a player ignore a SetPosition on a track that is no longer its current one, and a
// command just before (a skip) may have changed it: the track id is asked for first. A player
// that names no track has no position to go to.
void PlayerWindows::setPosition(BusPlayer& player, std::int64_t targetMs, OutcomeHandler done) {
  bus_.fetch(player, "Metadata", [this, &player, targetMs, done](Outcome outcome) {
    if (outcome == Outcome::Unanswered) {
      done(outcome);
      return;
    }
    bus_.setPosition(player, player.facts.trackId, targetMs * UsPerMs, done);
  });
}

void PlayerWindows::openFile(BusPlayer& player, const std::string& url, Done done) {
  // A player keeps its pause into the file it opens, and starts that file at its beginning.
  player.playsAsWinamp = false;
  const auto step = [done](Outcome outcome, const std::function<void()>& next) {
    if (outcome == Outcome::Unanswered) return done(std::nullopt);
    if (outcome == Outcome::Refused) return done(0);
    next();
  };
  bus_.call(player, "Pause", [this, &player, url, done, step](Outcome paused) {
    step(paused, [this, &player, url, done, step] {
      bus_.openUri(player, url, [this, &player, url, done, step](Outcome opened) {
        step(opened, [this, &player, url, done, step] {
          trace_.write({{"player", player.number}, {"open", url}});
          bus_.call(player, "Pause",
                    [done, step](Outcome again) { step(again, [done] { done(1); }); });
        });
      });
    });
  });
}

void PlayerWindows::trace(const BusPlayer& player, const platform::WindowMessage& message,
                          const PlayerRequest& request, std::optional<std::int32_t> answer,
                          long long waitedMs) {
  if (!answer) {
    trace_.write({{"player", player.number},
                  {"message", message.message},
                  {"wparam", message.wParam},
                  {"lparam", message.lParam},
                  {"unanswered", sim::TraceFlag{true}},
                  {"waitedMs", waitedMs}});
  } else if (request.request == Request::Jump) {
    trace_.write({{"player", player.number}, {"jump", request.targetMs}});
  } else if (!isQuery(request) && request.request != Request::OpenFile) {
    trace_.write(
        {{"player", player.number}, {"command", message.wParam}, {"lparam", message.lParam}});
  } else if (trace_.queriesTraced()) {
    trace_.write({{"player", player.number},
                  {"query", message.lParam},
                  {"wparam", message.wParam},
                  {"answer", *answer}});
  }
}

}  // namespace mpris
