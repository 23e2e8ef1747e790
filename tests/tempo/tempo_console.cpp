// The tempo fixture's mouse work and its reading of the card's trace.
#include "tempo_console.h"

#include <cstdio>
#include <ostream>

namespace tempo_test {
namespace {

constexpr char CtrlA = 1;
constexpr char Enter = 13;

}  // namespace

TempoConsole::TempoConsole(ConsoleSetup setup) : console(std::move(setup)) {
  console.tick(100);
  cardLines0_ = console.cardTrace().size();
}

void TempoConsole::dragKnob(const deck::Deck& deck, std::initializer_list<int> steps) {
  ui::Point at = TwoDeckConsole::centreOf(deck.pitchKnob);
  console.moveTo(at.x, at.y);
  console.press(at.x, at.y);
  for (const int step : steps) {
    at.y += step;
    console.moveTo(at.x, at.y, ui::Shift::Left);
  }
  console.release(at.x, at.y);
}

void TempoConsole::typeBpm(const deck::Deck& deck, const std::string& text) {
  console.rightPress(deck.bpm);
  console.click(form.BPM_Edit);
  console.type(CtrlA);
  for (const char c : text) console.type(c);
  console.type(Enter);
}

std::vector<Rate> TempoConsole::rates() const {
  std::vector<Rate> sent;
  const std::vector<std::string> lines = console.cardTrace();
  for (std::size_t i = cardLines0_; i < lines.size(); ++i) {
    int channel = 0;
    int param = 0;
    long long value = 0;
    if (std::sscanf(lines[i].c_str(), R"({"card":"channel","channel":%d,"param":%d,"value":%lld})",
                    &channel, &param, &value) == 3 &&
        param == 4)
      sent.push_back({channel, value});
  }
  return sent;
}

std::string TempoConsole::lastReport() {
  const auto& reports = console.host().errorReports();
  return reports.empty() ? std::string() : reports.back().message;
}

void PrintTo(const Rate& rate, std::ostream* out) {
  *out << "channel " << rate.channel << " rate " << rate.value;
}

}  // namespace tempo_test
