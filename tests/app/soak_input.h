// The soak's input: random raw events and playlist changes, drawn from a seed so that a run can
// be repeated.
#pragma once

#include <cstdint>
#include <random>

#include "support/console/console_events.h"

namespace console_test {

class SoakInput {
 public:
  // How far the pointer goes beyond a window's edges (a captured drag leaves the window): it
  // stays within reachAround(window, Margin).
  static constexpr int Margin = 40;

  SoakInput(ConsoleEvents& events, std::uint64_t seed) : events_(events), random_(seed) {}

  // The next event; it keeps track of the buttons and keys it holds.
  ConsoleEvent next();

 private:
  ConsoleEvent move();
  ConsoleEvent press();
  ConsoleEvent release();
  ConsoleEvent key();
  ConsoleEvent character();
  ConsoleEvent wait(int lowMs, int highMs);
  ConsoleEvent playlistChange();

  bool chance(double probability);
  int between(int low, int high);
  // A point on a control of the window, or anywhere within the margin around it; the knobs are
  // aimed at more often than their size would make them.
  ui::Point somewhere(int window);
  // The point, or the nearest one within the margin around the window events go to.
  ui::Point withinReach(ui::Point at);
  int pickWindow();
  ui::ShiftState heldNow() const;

  ConsoleEvents& events_;
  std::mt19937_64 random_;
  int window_ = 0;
  ui::Point pointer_;
  ui::ShiftState buttons_;
  ui::ShiftState keys_;
};

}  // namespace console_test
