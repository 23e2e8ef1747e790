// The status poll across processes under Wine: one request's round trip to a stand-in player,
// and one Play_Zeit tick of the console on the two stand-in players (eight requests and two
// title reads), measured side by side. Google Benchmark is not built for mingw: the program
// times its own repetitions, each a calibrated batch, and prints their medians as Google
// Benchmark's JSON for the figures' table. Runs beside ewsaudio.drv, both players up.
#include <windows.h>

#include <algorithm>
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

void printJson(const std::vector<Figure>& figures) {
  std::printf("{\"context\": {\"executable\": \"poll-bench.exe\"},\n\"benchmarks\": [\n");
  for (std::size_t i = 0; i < figures.size(); ++i) {
    const Figure& figure = figures[i];
    const double time = median(figure.stepMicros);
    std::printf(
        "{\"name\": \"%s_median\", \"run_name\": \"%s\", \"run_type\": \"aggregate\", "
        "\"aggregate_name\": \"median\", \"repetitions\": %d, \"iterations\": %lld, "
        "\"real_time\": %.4f, \"cpu_time\": %.4f, \"time_unit\": \"us\"}%s\n",
        figure.name.c_str(), figure.name.c_str(), Repetitions, figure.batch, time, time,
        i + 1 < figures.size() ? "," : "");
  }
  std::printf("]}\n");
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
  {
    player::PlayerLink::Run run(players.link());
    run.play(state.PlayerWindow1);
    run.play(state.PlayerWindow2);
  }
  std::vector<Figure> figures = {
      {"BM_RequestRoundTrip",
       [&] {
         player::PlayerLink::Run run(players.link());
         run.positionQuery(state.PlayerWindow1);
       }},
      {"BM_PollTick", [&] { players.poll().Play_Zeit(form.Play_Anzeige); }},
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
