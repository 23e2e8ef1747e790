// The soak's input: random raw events as a host gives them (moves, presses and releases with
// any buttons and shift states, keys, characters, time passing) and playlist changes of the
// players, drawn from a seed so that a run can be repeated.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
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

// Every control inside `root`, from the first child on, depth first.
void forEachControl(const ui::Control& root, const std::function<void(const ui::Control&)>& visit);

struct SoakEvent {
  enum class Kind : std::uint8_t { Move, Press, Release, Leave, Key, Character, Wait, Playlist };
  Kind kind = Kind::Wait;
  int window = 0;  // 0 Form1, then the dialogs in the order the console made them
  ui::Point at;
  ui::MouseButton button = ui::MouseButton::Left;
  ui::ShiftState shift;
  std::uint16_t key = 0;  // Key: the virtual key
  char character = 0;
  int ms = 0;        // Wait: how long
  int player = 0;    // Playlist: which player, 1 or 2
  int playlist = 0;  // Playlist: which of the soak's

  // One line for a report of the events that led to a fault.
  std::string describe() const;
};

class SoakInput {
 public:
  // How far the pointer goes beyond a window's edges (a captured drag leaves the window): it
  // stays within reachAround(window, Margin).
  static constexpr int Margin = 40;

  SoakInput(TwoDeckConsole& console, std::uint64_t seed);

  // The next event; it keeps track of the buttons and keys it holds.
  SoakEvent next();
  // Runs the event on the console: input through the dispatcher, time on the injected clock up
  // to the next timer deadline at most (so that a long wait is several events), a playlist
  // change on the studio.
  void apply(SoakEvent& event);

 private:
  SoakEvent move();
  SoakEvent press();
  SoakEvent release();
  SoakEvent key();
  SoakEvent character();
  SoakEvent wait(int lowMs, int highMs);
  SoakEvent playlistChange();

  bool chance(double probability);
  int between(int low, int high);
  // A point on a control of the window, or anywhere within the margin around it.
  ui::Point somewhere(int window);
  // The point, or the nearest one within the margin around the window events go to.
  ui::Point withinReach(ui::Point at);
  int pickWindow();
  ui::Form& form(int window);
  ui::ShiftState heldNow() const;

  TwoDeckConsole& console_;
  std::mt19937_64 random_;
  std::vector<ui::Form*> windows_;
  // Per window, the controls the pointer aims at.
  std::vector<std::vector<const ui::Control*>> targets_;
  // The knobs, aimed at more often than their size would make them.
  std::vector<const ui::Control*> knobs_;
  // A press here would click EXIT and end the console.
  ui::Rect exit_;
  std::vector<sim::Playlist> playlists_;
  int window_ = 0;
  ui::Point pointer_;
  ui::ShiftState buttons_;
  ui::ShiftState keys_;
};

}  // namespace console_test
