// The tempo fixture's mouse work and its reading of the card's trace.
#include "tempo_console.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace tempo_test {
namespace {

// Drives the console through pointer and keyboard input and reads back what it sent, taken from
// two growing traces. The constructor runs the first tick and then marks the end of both traces,
// so rates() and playerCommands() start reading after the start-up traffic. Both parse the trace
// lines afresh on every call and keep nothing between calls.
constexpr char CtrlA = 1;
constexpr char Enter = 13;

}  // namespace

TempoConsole::TempoConsole(ConsoleSetup setup) : console(std::move(setup)) {
  console.tick(100);
  // Both marks must follow the tick: taken earlier, they would let what the tick sends count as a
  // test's own output.
  cardLines0_ = console.cardTrace().size();
  traceLines0_ = console.trace().size();
}

void TempoConsole::dragKnob(const deck::Deck& deck, std::initializer_list<int> steps) {
  ui::Point at = TwoDeckConsole::centreOf(deck.pitchKnob);
  console.moveTo(at.x, at.y);
  console.press(at.x, at.y);
  for (const int step : steps) {
    // Steps add up from the knob's centre, and negative ones go up: {-10, -7} ends 17 pixels above
    // the start.
    at.y += step;
    console.moveTo(at.x, at.y, ui::Shift::Left);
  }
  console.release(at.x, at.y);
}

void TempoConsole::typeBpm(const deck::Deck& deck, const std::string& text) {
  console.rightPress(deck.bpm);
  console.click(form.BPM_Edit);
  // Ctrl+A selects the old text, so the first character typed replaces it.
  console.type(CtrlA);
  for (const char c : text) console.type(c);
  console.type(Enter);
}

void TempoConsole::pressOn(const ui::Control& control, ui::MouseButton button,
                           ui::ShiftState held) {
  const ui::Point at = TwoDeckConsole::centreOf(control);
  console.moveTo(at.x, at.y, held);
  console.press(at.x, at.y, button, held);
}

void TempoConsole::releaseOn(const ui::Control& control, ui::MouseButton button,
                             ui::ShiftState held) {
  const ui::Point at = TwoDeckConsole::centreOf(control);
  console.release(at.x, at.y, button, held);
}

void TempoConsole::rightClick(const ui::Control& control) {
  pressOn(control, ui::MouseButton::Right);
  releaseOn(control, ui::MouseButton::Right);
}

std::vector<std::string> TempoConsole::playerCommands(int number) const {
  // The comma after the number ends the match, so player 1 does not also pick up a player 10.
  const std::string player = "{\"player\":" + std::to_string(number) + ",\"command\":";
  std::vector<std::string> commands;
  const std::vector<std::string> lines = console.trace();
  for (std::size_t i = traceLines0_; i < lines.size(); ++i)
    if (lines[i].starts_with(player)) commands.push_back(lines[i]);
  return commands;
}

std::vector<Rate> TempoConsole::rates() const {
  std::vector<Rate> sent;
  const std::vector<std::string> lines = console.cardTrace();
  for (std::size_t i = cardLines0_; i < lines.size(); ++i) {
    int channel = 0;
    int param = 0;
    long long value = 0;
    // A result of 3 means that all three numbers were read; a line of another shape yields fewer
    // and is skipped.
    if (std::sscanf(lines[i].c_str(), R"({"card":"channel","channel":%d,"param":%d,"value":%lld})",
                    &channel, &param, &value) == 3 &&
        param == 4)
      sent.push_back({channel, value});
  }
  return sent;
}

std::string TempoConsole::lastReport() {
  const auto& reports = console.host().errorReports();
  // back() on an empty list is undefined, so no report gives an empty string.
  return reports.empty() ? std::string() : reports.back().message;
}

void PrintTo(const Rate& rate, std::ostream* out) {
  *out << "channel " << rate.channel << " rate " << rate.value;
}

}  // namespace tempo_test
