// The soak's random input.
#include "soak_input.h"

#include <algorithm>
#include <array>

#include "app/main_window.h"
#include "support/console/console_fixture.h"
#include "ui/application.h"
#include "ui/form.h"

namespace console_test {
namespace {

// The keys the console and its dialogs read, and a few they do not.
constexpr std::array<std::uint16_t, 24> KnownKeys{
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 107, 109,  // numpad digits, + and -
    9,  13, 27, 32, 33,  34,  37,  38,  39,  40,  112, 'A'};

constexpr std::array<ui::Shift, 3> KeysHeld{ui::Shift::Shift, ui::Shift::Ctrl, ui::Shift::Alt};

// Characters a BPM or an option is typed with, and some that no number has.
constexpr std::string_view KnownCharacters = "0123456789,.-+eE \r\b\t";

std::vector<sim::Playlist> soakPlaylists() {
  return {sim::builtInPlaylist(1),
          sim::builtInPlaylist(2),
          {{"Intro", 7},
           {"Loop - Dub", 3},
           {"A title that runs on past the forty characters a record holds", 12},
           {"Dr. Who - Theme", 9},
           {"Night Drive (Club Mix)", 5},
           {"\xC9t\xE9 \x80 Caf\xE9", 6}}};
}

ui::Shift flagOf(ui::MouseButton button) {
  switch (button) {
    case ui::MouseButton::Right: return ui::Shift::Right;
    case ui::MouseButton::Middle: return ui::Shift::Middle;
    case ui::MouseButton::Left: break;
  }
  return ui::Shift::Left;
}

const char* nameOf(SoakEvent::Kind kind) {
  constexpr std::array<const char*, 8> names{"move", "press",     "release", "leave",
                                             "key",  "character", "wait",    "playlist"};
  return names[static_cast<std::size_t>(kind)];
}

}  // namespace

void forEachControl(const ui::Control& root, const std::function<void(const ui::Control&)>& visit) {
  const auto* container = dynamic_cast<const ui::Container*>(&root);
  if (container == nullptr) return;
  for (const auto& child : container->children()) {
    visit(*child);
    forEachControl(*child, visit);
  }
}

std::string SoakEvent::describe() const {
  std::string line = nameOf(kind);
  line += " window " + std::to_string(window) + " at " + std::to_string(at.x) + "," +
          std::to_string(at.y) + " button " + std::to_string(static_cast<int>(button)) + " shift " +
          std::to_string(shift.bits()) + " key " + std::to_string(key) + " character " +
          std::to_string(static_cast<unsigned char>(character)) + " ms " + std::to_string(ms) +
          " player " + std::to_string(player) + " playlist " + std::to_string(playlist);
  return line;
}

SoakInput::SoakInput(TwoDeckConsole& console, std::uint64_t seed)
    : console_(console),
      random_(seed),
      windows_{&console.form(), &console.console().info(), &console.console().optionen()},
      knobs_{&console.form().Vol1_Regler,          &console.form().Vol2_Regler,
             &console.form().Master_Volume_Regler, &console.form().Monitor_Volume_Regler,
             &console.form().Crossfade_Regler,     &console.form().D1_Pitch_Regler,
             &console.form().D2_Pitch_Regler},
      exit_(console.form().Exit_Panel.boundsInForm()),
      playlists_(soakPlaylists()) {
  for (const ui::Form* window : windows_) {
    std::vector<const ui::Control*>& targets = targets_.emplace_back();
    forEachControl(*window, [&](const ui::Control& control) {
      if (&control != &console.form().Exit_Panel) targets.push_back(&control);
    });
  }
}

bool SoakInput::chance(double probability) {
  return std::bernoulli_distribution(probability)(random_);
}

int SoakInput::between(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random_);
}

ui::Form& SoakInput::form(int window) {
  return *windows_[static_cast<std::size_t>(window)];
}

ui::ShiftState SoakInput::heldNow() const {
  return buttons_ | keys_;
}

ui::Point SoakInput::somewhere(int window) {
  const std::vector<const ui::Control*>& targets = targets_[static_cast<std::size_t>(window)];
  if (!targets.empty() && chance(0.8)) {
    const std::vector<const ui::Control*>& pool = window == 0 && chance(0.3) ? knobs_ : targets;
    const ui::Control& target =
        *pool[static_cast<std::size_t>(between(0, static_cast<int>(pool.size()) - 1))];
    const ui::Rect at = target.boundsInForm();
    return {at.left + between(0, std::max(at.width - 1, 0)),
            at.top + between(0, std::max(at.height - 1, 0))};
  }
  const ui::Form& shown = form(window);
  return {between(-Margin, shown.width() + Margin - 1),
          between(-Margin, shown.height() + Margin - 1)};
}

ui::Point SoakInput::withinReach(ui::Point at) {
  const ui::Form& shown = form(window_);
  return {std::clamp(at.x, -Margin, shown.width() + Margin - 1),
          std::clamp(at.y, -Margin, shown.height() + Margin - 1)};
}

// Mostly Form1; a dialog that is shown now and then.
int SoakInput::pickWindow() {
  const int window = !buttons_.empty() || !chance(0.1)
                         ? window_
                         : between(0, static_cast<int>(windows_.size()) - 1);
  return form(window).visible() ? window : 0;
}

SoakEvent SoakInput::next() {
  // A modifier key is held for a few events, as a hand holds it.
  if (!keys_.empty() && chance(0.25)) keys_ = {};
  if (!buttons_.empty()) {
    // A click or a drag: a release, moves, now and then a step of time.
    const int pick = between(0, 99);
    if (pick < 35) return release();
    if (pick < 85) return move();
    if (pick < 90) return press();
    return wait(5, 60);
  }
  const int pick = between(0, 99);
  if (pick < 30) return wait(20, 1500);
  if (pick < 55) return move();
  if (pick < 80) return press();
  if (pick < 87) return key();
  if (pick < 93) return character();
  if (pick < 97) {
    keys_ = keys_.with(KeysHeld[static_cast<std::size_t>(between(0, KeysHeld.size() - 1))]);
    return move();
  }
  if (pick < 99) return playlistChange();
  SoakEvent leave;
  leave.kind = SoakEvent::Kind::Leave;
  leave.window = window_;
  return leave;
}

SoakEvent SoakInput::move() {
  SoakEvent event;
  event.kind = SoakEvent::Kind::Move;
  event.window = window_ = pickWindow();
  const int step = chance(0.5) ? 4 : 25;
  event.at =
      chance(0.7)
          ? withinReach({pointer_.x + between(-step, step), pointer_.y + between(-step, step)})
          : somewhere(window_);
  // Any shift state now and then, as the system may report it.
  event.shift =
      chance(0.03) ? ui::ShiftState::fromBits(static_cast<unsigned>(between(0, 127))) : heldNow();
  pointer_ = event.at;
  return event;
}

SoakEvent SoakInput::press() {
  SoakEvent event;
  event.kind = SoakEvent::Kind::Press;
  event.window = window_ = pickWindow();
  event.at = chance(0.5) ? withinReach(pointer_) : somewhere(window_);
  // A press on EXIT would end the console: it goes to the left of the panel instead.
  if (window_ == 0 && exit_.contains(event.at)) event.at.x = exit_.left - 1;
  const int button = between(0, 9);
  event.button = button < 7   ? ui::MouseButton::Left
                 : button < 9 ? ui::MouseButton::Right
                              : ui::MouseButton::Middle;
  buttons_ = buttons_.with(flagOf(event.button));
  event.shift = heldNow();
  if (chance(0.15)) event.shift = event.shift.with(ui::Shift::Double);
  pointer_ = event.at;
  return event;
}

SoakEvent SoakInput::release() {
  SoakEvent event;
  event.kind = SoakEvent::Kind::Release;
  event.window = window_;
  event.at = pointer_;
  for (const ui::MouseButton button :
       {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle}) {
    if (buttons_.has(flagOf(button))) {
      event.button = button;
      break;
    }
  }
  buttons_ = buttons_.without(flagOf(event.button));
  event.shift = heldNow();
  return event;
}

SoakEvent SoakInput::key() {
  SoakEvent event;
  event.kind = SoakEvent::Kind::Key;
  event.window = window_ = pickWindow();
  event.key = chance(0.8) ? KnownKeys[static_cast<std::size_t>(between(0, KnownKeys.size() - 1))]
                          : static_cast<std::uint16_t>(between(0, 255));
  event.shift = heldNow();
  return event;
}

SoakEvent SoakInput::character() {
  SoakEvent event;
  event.kind = SoakEvent::Kind::Character;
  event.window = window_ = pickWindow();
  event.character =
      chance(0.8)
          ? KnownCharacters[static_cast<std::size_t>(between(0, KnownCharacters.size() - 1))]
          : static_cast<char>(between(1, 255));
  return event;
}

SoakEvent SoakInput::wait(int lowMs, int highMs) {
  SoakEvent event;
  event.kind = SoakEvent::Kind::Wait;
  event.ms = between(lowMs, highMs);
  return event;
}

SoakEvent SoakInput::playlistChange() {
  SoakEvent event;
  event.kind = SoakEvent::Kind::Playlist;
  event.player = between(1, 2);
  event.playlist = between(0, static_cast<int>(playlists_.size()) - 1);
  return event;
}

void SoakInput::apply(SoakEvent& event) {
  ui::Application& app = console_.application();
  ui::Form& window = form(event.window);
  switch (event.kind) {
    case SoakEvent::Kind::Move: app.mouseMove(window, event.shift, event.at); break;
    case SoakEvent::Kind::Press: app.mouseDown(window, event.button, event.shift, event.at); break;
    case SoakEvent::Kind::Release: app.mouseUp(window, event.button, event.shift, event.at); break;
    case SoakEvent::Kind::Leave: app.mouseLeave(window); break;
    case SoakEvent::Kind::Key: app.keyDown(window, event.key, event.shift); break;
    case SoakEvent::Kind::Character: app.character(window, event.character); break;
    case SoakEvent::Kind::Wait: {
      // Up to the next deadline at most: each timer that fires is an event of its own.
      const std::int64_t toDeadline = app.nextDeadline() - console_.clock().nowMs();
      const int step = static_cast<int>(std::clamp<std::int64_t>(toDeadline, 0, event.ms));
      console_.tick(step);
      event.ms -= step;
      return;
    }
    case SoakEvent::Kind::Playlist:
      console_.studio()
          .player(event.player)
          .loadPlaylist(playlists_[static_cast<std::size_t>(event.playlist)]);
      break;
  }
  console_.present();
}

}  // namespace console_test
