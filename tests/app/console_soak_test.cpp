// A soak of the whole console on the injected clock: random input and playlist changes for an
// hour of virtual time (or as long as asked, from any seed), every invariant of the console
// checked after every event, and no allocation left behind per event once it has warmed up.
//   console_soak_tests [gtest options] [--minutes=M] [--seed=S]
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

#include "live_allocations.h"
#include "soak_input.h"
#include "support/console/console_fixture.h"
#include "support/console/console_invariants.h"
#include "ui/application.h"
#include "ui/font_engine.h"

namespace console_test {
namespace {

constexpr std::int64_t MsPerMinute = 60'000;

struct SoakLength {
  std::int64_t minutes = 60;  // of virtual time
  std::uint64_t seed = 16;
};

SoakLength soakLength;

// The allocations a console may hold more at one moment than at another, whatever ran before:
// captions and hints longer than a short string holds, the song names of the playlists loaded,
// the buffers of what the fakes record, which each grows once.
constexpr std::int64_t LiveAllocationSlack = 48;

// The last events, for the report of a fault.
class RecentEvents {
 public:
  void add(const ConsoleEvent& event) { events_[count_++ % events_.size()] = event; }
  std::string report() const {
    std::string lines;
    const std::size_t first = count_ > events_.size() ? count_ - events_.size() : 0;
    for (std::size_t n = first; n < count_; ++n)
      lines += "  " + std::to_string(n) + ": " + events_[n % events_.size()].describe() + "\n";
    return lines;
  }
  std::size_t count() const { return count_; }

 private:
  std::array<ConsoleEvent, 24> events_{};
  std::size_t count_ = 0;
};

// The font engine keeps each character's glyph once drawn, up to 256 per font: all of them are
// drawn first, so that a character typed for the first time late in the run counts as nothing.
void drawEveryGlyph(TwoDeckConsole& console) {
  std::string characters;
  for (int c = 1; c < 256; ++c) characters += static_cast<char>(c);
  ui::FontEngine& fonts = console.application().fonts();
  const auto draw = [&](const ui::Control& control) {
    fonts.measure(control.font().typeface, characters);
  };
  for (const ui::Form* window : console.application().forms()) {
    draw(*window);
    forEachControl(*window, draw);
  }
}

ConsoleSetup soakSetup() {
  ConsoleSetup setup;
  // Kept in memory, the trace would grow with every message to the card.
  setup.studio.traceFile = "/dev/null";
  return setup;
}

class ConsoleSoak : public ::testing::Test {
 protected:
  ConsoleSoak() { drawEveryGlyph(console); }

  // Events until the clock reads `endMs`, each followed by the invariants; stops at the first
  // broken one.
  void runUntil(std::int64_t endMs) {
    while (console.clock().nowMs() < endMs) {
      ConsoleEvent event = input.next();
      do {
        events.apply(event);
        recent.add(event);
        checkInvariants();
        if (HasFatalFailure()) return;
      } while (event.kind == ConsoleEvent::Kind::Wait && event.ms > 0);
    }
  }
  void checkInvariants() {
    const Broken broken = invariants.check(console);
    errorReports += static_cast<std::int64_t>(console.host().errorReports().size());
    console.host().forget();
    console.shell().forget();
    ASSERT_TRUE(broken.empty()) << "seed " << soakLength.seed << ", at " << console.clock().nowMs()
                                << " ms, after\n"
                                << recent.report() << "broke\n  " << broken.front();
  }

  TwoDeckConsole console{soakSetup()};
  ConsoleEvents events{console};
  SoakInput input{events, soakLength.seed};
  ConsoleInvariants invariants{reachAround(console.form(), SoakInput::Margin),
                               console.decimalSeparator()};
  RecentEvents recent;
  std::int64_t errorReports = 0;
};

TEST_F(ConsoleSoak, KeepsEveryInvariantAndLeavesNoAllocationBehind) {
  const std::int64_t endMs = soakLength.minutes * MsPerMinute;
  const std::int64_t warmUpMs = std::min(10 * MsPerMinute, endMs / 6);
  ASSERT_NO_FATAL_FAILURE(checkInvariants());
  ASSERT_NO_FATAL_FAILURE(runUntil(warmUpMs));
  const std::int64_t liveAfterWarmUp = liveAllocations();
  const std::size_t eventsAfterWarmUp = recent.count();

  ASSERT_NO_FATAL_FAILURE(runUntil(endMs));
  const std::int64_t grown = liveAllocations() - liveAfterWarmUp;
  EXPECT_LE(grown, LiveAllocationSlack) << grown << " more live allocations after "
                                        << recent.count() - eventsAfterWarmUp << " events";
  std::cout << recent.count() << " events in " << soakLength.minutes
            << " virtual minutes from seed " << soakLength.seed << ", " << errorReports
            << " error reports, live allocations " << liveAfterWarmUp << " after the warm-up, "
            << grown << " more at the end\n";
}

// A whole number after `name` in `argument`; false when the argument is not that option.
template <typename Number>
bool option(std::string_view argument, std::string_view name, Number& value) {
  if (!argument.starts_with(name)) return false;
  const std::string_view digits = argument.substr(name.size());
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace
}  // namespace console_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int n = 1; n < argc; ++n) {
    const std::string_view argument = argv[n];
    console_test::SoakLength& length = console_test::soakLength;
    if (!console_test::option(argument, "--minutes=", length.minutes) &&
        !console_test::option(argument, "--seed=", length.seed)) {
      std::cerr << "unknown argument " << argument << "; known: --minutes=M --seed=S\n";
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
