// The console the benchmarks run on: the two-deck fixture with both players found and playing,
// the first tick's recall done.
#pragma once

#include "support/console/console_fixture.h"

namespace bench {

// The status poll's interval.
constexpr int TickMs = 100;

class PlayingConsole {
 public:
  explicit PlayingConsole(console_test::ConsoleSetup setup = {});

  console_test::TwoDeckConsole& console() { return console_; }
  app::TForm1& form() { return console_.form(); }

  // One status-poll tick on the studio's clock: Play_Zeit alone, nothing repainted.
  void pollTick();

 private:
  console_test::TwoDeckConsole console_;
};

}  // namespace bench
