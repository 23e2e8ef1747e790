// The tempo subsystem in the whole console: a fixture after the first poll tick (both players
// found, neither deck locked) with the mouse work of the pitch faders, the nudge buttons, the
// counters, the editor, the lock buttons and the match buttons, and the rates the card was sent.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/console/console_fixture.h"

namespace tempo_test {

using console_test::ConsoleSetup;
using console_test::TwoDeckConsole;

// A rate sent to the card: channel parameter 4 of a channel.
struct Rate {
  int channel = 0;
  std::int64_t value = 0;
  friend bool operator==(const Rate&, const Rate&) = default;
};

void PrintTo(const Rate& rate, std::ostream* out);

class TempoConsole : public ::testing::Test {
 protected:
  explicit TempoConsole(ConsoleSetup setup = {});

  const deck::Deck& deck1() const { return form.decks().deck1; }
  const deck::Deck& deck2() const { return form.decks().deck2; }

  // A left press at the knob's centre, moves by each of `steps` pixels (the button held), and
  // the release where the pointer ends.
  void dragKnob(const deck::Deck& deck, std::initializer_list<int> steps);
  // Opens the deck's editor with a right press on its counter, clicks into it, types `text`
  // over what it shows and presses Enter.
  void typeBpm(const deck::Deck& deck, const std::string& text);
  void lock(const deck::Deck& deck) { console.click(deck.lockButton); }
  // The deck takes the other deck's tempo: To_Device1 for deck 1, To_Device2 for deck 2.
  void match(const deck::Deck& deck) { console.click(deck.matchButton); }
  // A press of `button` at the control's centre with `held` already held there, and its
  // release with `held` still held.
  void pressOn(const ui::Control& control, ui::MouseButton button, ui::ShiftState held = {});
  void releaseOn(const ui::Control& control, ui::MouseButton button, ui::ShiftState held = {});
  // A right press and release on the control: a pitch step by the mouse.
  void rightClick(const ui::Control& control);

  // The rates sent since the fixture was made, or since the last forgetRates().
  std::vector<Rate> rates() const;
  void forgetRates() { cardLines0_ = console.cardTrace().size(); }
  // The commands player `number` (1 or 2) was sent since the fixture was made.
  std::vector<std::string> playerCommands(int number) const;
  std::size_t errorReports() { return console.host().errorReports().size(); }
  std::string lastReport();

  TwoDeckConsole console;
  app::TForm1& form = console.form();

 private:
  std::size_t cardLines0_ = 0;
  std::size_t traceLines0_ = 0;
};

}  // namespace tempo_test
