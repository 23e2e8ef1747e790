// Raw events on the whole console, as a host gives them (moves, presses and releases with any
// buttons and shift states, keys, characters, time passing) and playlist changes of the
// players: what the soak draws at random and the console's fuzz target reads from its bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/playlist.h"
#include "ui/geometry.h"
#include "ui/shift_state.h"

namespace ui {
class Control;
class Form;
}  // namespace ui

namespace console_test {

class TwoDeckConsole;

// The shift state's flag of a held mouse button.
ui::Shift buttonFlag(ui::MouseButton button);

// Every control inside `root`, from the first child on, depth first.
void forEachControl(const ui::Control& root, const std::function<void(const ui::Control&)>& visit);

struct ConsoleEvent {
  enum class Kind : std::uint8_t { Move, Press, Release, Leave, Key, Character, Wait, Playlist };
  static constexpr int KindCount = 8;
  Kind kind = Kind::Wait;
  int window = 0;  // 0 Form1, then the dialogs in the order the console made them
  ui::Point at;
  ui::MouseButton button = ui::MouseButton::Left;
  ui::ShiftState shift;
  std::uint16_t key = 0;  // Key: the virtual key
  char character = 0;
  int ms = 0;        // Wait: how long
  int player = 0;    // Playlist: which player, 1 or 2
  int playlist = 0;  // Playlist: which of ConsoleEvents' playlists

  // One line for a report of the events that led to a fault.
  std::string describe() const;
};

// The console's windows, the controls on them that events aim at, and how an event runs.
class ConsoleEvents {
 public:
  explicit ConsoleEvents(TwoDeckConsole& console);

  int windowCount() const { return static_cast<int>(windows_.size()); }
  ui::Form& form(int window) { return *windows_[static_cast<std::size_t>(window)]; }
  // The window's controls, EXIT left out.
  const std::vector<const ui::Control*>& targets(int window) const {
    return targets_[static_cast<std::size_t>(window)];
  }
  // The knobs of Form1.
  const std::vector<const ui::Control*>& knobs() const { return knobs_; }
  int playlistCount() const { return static_cast<int>(playlists_.size()); }
  // The window, or Form1 when that one is hidden: a host sends nothing to a hidden window.
  int shownOr0(int window);

  // The pointer's place for a press: a press on EXIT would end the console, so it goes to the
  // left of the panel instead.
  ui::Point offExit(int window, ui::Point at) const;

  // Runs the event on the console: input through the dispatcher, time on the injected clock up
  // to the next timer deadline at most (so that a long wait is several events, `ms` keeping
  // what is left), a playlist change on the studio; then the console repaints.
  void apply(ConsoleEvent& event);

 private:
  TwoDeckConsole& console_;
  std::vector<ui::Form*> windows_;
  std::vector<std::vector<const ui::Control*>> targets_;
  std::vector<const ui::Control*> knobs_;
  ui::Rect exit_;
  std::vector<sim::Playlist> playlists_;
};

}  // namespace console_test
