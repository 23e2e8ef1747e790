// The status poll across processes under Wine: one request's round trip to a stand-in player
// through its link, one title read, the eight requests and two title reads a tick makes, made
// bare, and one Play_Zeit tick of the console on the two stand-in players with its answers
// taken in, measured in turn within each
// repetition. Google Benchmark is not built for mingw: the program times its own repetitions,
// each a calibrated batch, and prints each repetition and the median as Google Benchmark's JSON
// for the figures' table. Runs beside ewsaudio.drv, both players up.
#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/console.h"
#include "ui/application.h"
#include "win32/gdi_font_engine.h"
#include "win32/system_clock.h"
#include "win32/system_links.h"
#include "win32/window_host.h"

#include "player_answers.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Repetitions = 9;
constexpr auto BatchTime = std::chrono::milliseconds(50);

struct Figure {
  Figure(std::string figureName, std::function<void()> figureStep)
      : name(std::move(figureName)), step(std::move(figureStep)) {}

  std::string name;
  std::function<void()> step;
  long long batch = 0;             // steps per repetition
  std::vector<double> stepMicros;  // one mean per repetition
};

double microsPerStep(Figure& figure, long long steps) {
  const Clock::time_point begin = Clock::now();
  for (long long i = 0; i < steps; ++i) figure.step();
  return std::chrono::duration<double, std::micro>(Clock::now() - begin).count() /
         static_cast<double>(steps);
}

// The batch that takes about BatchTime.
void calibrate(Figure& figure) {
  const double micros = microsPerStep(figure, 10);
  const double batchMicros = std::chrono::duration<double, std::micro>(BatchTime).count();
  figure.batch = std::max(1LL, static_cast<long long>(batchMicros / micros));
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The figures in turn within each repetition, so that a busy moment of the machine falls on
// both alike.
void measure(std::vector<Figure>& figures) {
  for (Figure& figure : figures) calibrate(figure);
  for (int r = 0; r < Repetitions; ++r)
    for (Figure& figure : figures) figure.stepMicros.push_back(microsPerStep(figure, figure.batch));
}

// One entry of Google Benchmark's JSON: a repetition (`repetition` from 0) or, at -1, the
// median of all.
void printEntry(const Figure& figure, int repetition, double time, bool last) {
  const bool aggregate = repetition < 0;
  const std::string kind = aggregate ? "\"run_type\": \"aggregate\", \"aggregate_name\": \"median\""
                                     : "\"run_type\": \"iteration\", \"repetition_index\": " +
                                           std::to_string(repetition);
  std::printf(
      "{\"name\": \"%s%s\", \"run_name\": \"%s\", %s, \"repetitions\": %d, "
      "\"iterations\": %lld, \"real_time\": %.4f, \"cpu_time\": %.4f, \"time_unit\": \"us\"}%s\n",
      figure.name.c_str(), aggregate ? "_median" : "", figure.name.c_str(), kind.c_str(),
      Repetitions, figure.batch, time, time, last ? "" : ",");
}

// Each repetition as an iteration entry, paired across the figures by its index, then the
// median as an aggregate.
void printJson(const std::vector<Figure>& figures) {
  std::printf("{\"context\": {\"executable\": \"poll-bench.exe\"},\n\"benchmarks\": [\n");
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const Figure& figure = figures[i];
    for (int r = 0; r < Repetitions; ++r)
      printEntry(figure, r, figure.stepMicros[static_cast<std::size_t>(r)], false);
    printEntry(figure, -1, median(figure.stepMicros), i + 1 == figures.size());
  }
  std::printf("]}\n");
}

// Sends the message through the player's link and takes the answers in until it is answered.
void roundTrip(win32::WindowSystem& windows, platform::WindowHandle window,
               const platform::WindowMessage& message) {
  bool answered = false;
  windows.sendMessage(window, message,
                      [&answered](const platform::MessageAnswer&) { answered = true; });
  takeAnswersUntil(windows, [&answered] { return answered; });
}

// What one Play_Zeit tick asks of the players, without the console around it: a title read
// per deck, and to each player its length, position and two play-state queries, the players
// answering side by side.
void tickRequests(win32::WindowSystem& windows, const deck::DeckState& state) {
  const std::array<platform::WindowHandle, 2> decks = {state.PlayerWindow1, state.PlayerWindow2};
  int answers = 0;
  for (const platform::WindowHandle window : decks) {
    player::ReadTitle(windows, window);
    for (const platform::WindowMessage& message :
         {player::LengthQuery(), player::PositionQuery(), player::PlayStateQuery(),
          player::PlayStateQuery()}) {
      windows.sendMessage(window, message,
                          [&answers](const platform::MessageAnswer&) { ++answers; });
    }
  }
  takeAnswersUntil(windows, [&answers] { return answers == 8; });
}

int run() {
  win32::WindowHost host;
  win32::SystemClock clock;
  win32::GdiFontEngine fonts;
  ui::Application app(host, clock, fonts);
  win32::SystemLinks links;
  app::Console console(app, links.outside());
  console.start();
  app::TForm1& form = console.form1();
  player::PlayerRemote& players = form.players();
  // The first tick finds both players; both are told to play as their Play buttons would.
  players.poll().Play_Zeit(form.Play_Anzeige);
  const deck::DeckState& state = console.state();
  if (state.PlayerWindow1 == 0 || state.PlayerWindow2 == 0) {
    std::fprintf(stderr, "poll-bench: the two stand-in players were not found\n");
    return 1;
  }
  const auto idle = [&] {
    return !players.link().busy(state.PlayerWindow1) && !players.link().busy(state.PlayerWindow2);
  };
  takeAnswersUntil(links.windows, idle);
  roundTrip(links.windows, state.PlayerWindow1, player::PlaySong());
  roundTrip(links.windows, state.PlayerWindow2, player::PlaySong());
  std::vector<Figure> figures = {
      {"BM_RequestRoundTrip",
       [&] { roundTrip(links.windows, state.PlayerWindow1, player::PositionQuery()); }},
      {"BM_TitleRead", [&] { players.link().titleRead(state.PlayerWindow1); }},
      {"BM_TickRequests", [&] { tickRequests(links.windows, state); }},
      // The tick and the handing over of its answers, until both players answered all.
      {"BM_PollTick",
       [&] {
         players.poll().Play_Zeit(form.Play_Anzeige);
         takeAnswersUntil(links.windows, idle);
       }},
  };
  measure(figures);
  printJson(figures);
  return 0;
}

}  // namespace

int main() {
  try {
    return run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "poll-bench: %s\n", error.what());
    return 1;
  }
}
