// The soak's random input.
#include "soak_input.h"

#include <algorithm>
#include <array>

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

}  // namespace

bool SoakInput::chance(double probability) {
  return std::bernoulli_distribution(probability)(random_);
}

// Both ends can be drawn, which is why callers picking an index pass size - 1; low must not exceed
// high.
int SoakInput::between(int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random_);
}

ui::ShiftState SoakInput::heldNow() const {
  return buttons_ | keys_;
}

// A window with targets gets a control four times in five. In window 0 the knobs are the pool for
// 0.3 of those, so 0.8 * 0.3 = 24% of its points are aimed at them on purpose.
ui::Point SoakInput::somewhere(int window) {
  const std::vector<const ui::Control*>& targets = events_.targets(window);
  if (!targets.empty() && chance(0.8)) {
    const std::vector<const ui::Control*>& pool =
        window == 0 && chance(0.3) ? events_.knobs() : targets;
    const ui::Control& target =
        *pool[static_cast<std::size_t>(between(0, static_cast<int>(pool.size()) - 1))];
    const ui::Rect at = target.boundsInForm();
    // Offsets stay inside the control: a width of 25 gives 0 to 24. The max keeps the range valid
    // for an empty control, which yields its left or top edge.
    return {at.left + between(0, std::max(at.width - 1, 0)),
            at.top + between(0, std::max(at.height - 1, 0))};
  }
  const ui::Form& shown = events_.form(window);
  return {between(-Margin, shown.width() + Margin - 1),
          between(-Margin, shown.height() + Margin - 1)};
}

// Clamps against window_, so a caller has to set window_ first, as move and press do.
ui::Point SoakInput::withinReach(ui::Point at) {
  const ui::Form& shown = events_.form(window_);
  return {std::clamp(at.x, -Margin, shown.width() + Margin - 1),
          std::clamp(at.y, -Margin, shown.height() + Margin - 1)};
}

// Mostly Form1; a dialog that is shown now and then.
int SoakInput::pickWindow() {
  // With a button held window_ is kept as the choice, so a drag is not handed to another window at
  // random; otherwise one time in ten any window is drawn.
  return events_.shownOr0(
      !buttons_.empty() || !chance(0.1) ? window_ : between(0, events_.windowCount() - 1));
}

ConsoleEvent SoakInput::next() {
  // A modifier key is held for a few events, as a hand holds it.
  if (!keys_.empty() && chance(0.25)) keys_ = {};
  // While a button is down only releases, moves, further presses and short waits are drawn; keys,
  // characters, playlist changes and Leave wait until all buttons are up.
  if (!buttons_.empty()) {
    // A click or a drag: a release, moves, now and then a step of time.
    const int pick = between(0, 99);
    if (pick < 35) return release();
    if (pick < 85) return move();
    if (pick < 90) return press();
    return wait(5, 60);
  }
  // The limits are cumulative: 30% waits, 25% moves, 25% presses, 7% keys, 6% characters, 4% a new
  // modifier, 2% playlist changes and, for 99 alone, Leave.
  const int pick = between(0, 99);
  if (pick < 30) return wait(20, 1500);
  if (pick < 55) return move();
  if (pick < 80) return press();
  if (pick < 87) return key();
  if (pick < 93) return character();
  if (pick < 97) {
    // Adds to the modifiers already held, so two or three can be down together until next() drops
    // them all at once.
    keys_ = keys_.with(KeysHeld[static_cast<std::size_t>(between(0, KeysHeld.size() - 1))]);
    return move();
  }
  if (pick < 99) return playlistChange();
  ConsoleEvent leave;
  leave.kind = ConsoleEvent::Kind::Leave;
  leave.window = window_;
  return leave;
}

ConsoleEvent SoakInput::move() {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Move;
  event.window = window_ = pickWindow();
  const int step = chance(0.5) ? 4 : 25;
  // Mostly a short step from the last point: from x = -30 a step of -25 would reach -55 and is
  // clamped to -40. Otherwise it jumps anywhere.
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

ConsoleEvent SoakInput::press() {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Press;
  event.window = window_ = pickWindow();
  // pointer_ later takes the point offExit returned, not the one drawn, so the next move or
  // release starts from where the press really went.
  event.at = events_.offExit(window_, chance(0.5) ? withinReach(pointer_) : somewhere(window_));
  const int button = between(0, 9);
  event.button = button < 7   ? ui::MouseButton::Left
                 : button < 9 ? ui::MouseButton::Right
                              : ui::MouseButton::Middle;
  // Recorded before heldNow() is read, so the press reports its own button as down; release()
  // removes it first and so does not.
  buttons_ = buttons_.with(buttonFlag(event.button));
  event.shift = heldNow();
  // Double goes on this event alone; stored in buttons_ it would mark every later event as well.
  if (chance(0.15)) event.shift = event.shift.with(ui::Shift::Double);
  pointer_ = event.at;
  return event;
}

// Called only while buttons_ is not empty, and sent to the window and point of the last pointer
// event.
ConsoleEvent SoakInput::release() {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Release;
  event.window = window_;
  event.at = pointer_;
  // With several buttons down the order here decides, not the order of pressing: left goes before
  // right even if it was pressed last.
  for (const ui::MouseButton button :
       {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle}) {
    if (buttons_.has(buttonFlag(button))) {
      event.button = button;
      break;
    }
  }
  buttons_ = buttons_.without(buttonFlag(event.button));
  event.shift = heldNow();
  return event;
}

ConsoleEvent SoakInput::key() {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Key;
  event.window = window_ = pickWindow();
  event.key = chance(0.8) ? KnownKeys[static_cast<std::size_t>(between(0, KnownKeys.size() - 1))]
                          : static_cast<std::uint16_t>(between(0, 255));
  event.shift = heldNow();
  return event;
}

ConsoleEvent SoakInput::character() {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Character;
  event.window = window_ = pickWindow();
  // The one character in five drawn at random starts from 1, so a NUL is never sent.
  event.character =
      chance(0.8)
          ? KnownCharacters[static_cast<std::size_t>(between(0, KnownCharacters.size() - 1))]
          : static_cast<char>(between(1, 255));
  return event;
}

ConsoleEvent SoakInput::wait(int lowMs, int highMs) {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Wait;
  event.ms = between(lowMs, highMs);
  return event;
}

ConsoleEvent SoakInput::playlistChange() {
  ConsoleEvent event;
  event.kind = ConsoleEvent::Kind::Playlist;
  event.player = between(1, 2);
  event.playlist = between(0, events_.playlistCount() - 1);
  return event;
}

}  // namespace console_test
