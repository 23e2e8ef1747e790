// Runs the tempo table without a test framework: prints every mismatch (exit code 1 on any),
// then every knob position's pitch at every range, RatioToKnob across the ratios, a grid of
// matches and of steps. The Windows build runs it under Wine and must print what the Linux build
// prints.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "base/errors.h"
#include "tempo/bpm_values.h"
#include "tempo/pitch_mapping.h"
#include "tempo/pitch_match.h"
#include "tempo/pitch_step.h"
#include "tempo/tap_tempo.h"
#include "tempo_cases.h"

namespace {

// Compares the tempo functions with the tables of tempo_cases, then prints their results over wide
// grids. Each check turns a result into text and hands it to expect(), which reports a difference
// and counts it here without stopping the run. The grids are printed after the checks whatever the
// count, and main() turns the count into the exit code at the end.
int mismatches = 0;

void expect(const std::string& what, const std::string& got, const std::string& expected) {
  if (got == expected) return;
  ++mismatches;
  std::printf("MISMATCH %s: got \"%s\", expected \"%s\"\n", what.c_str(), got.c_str(),
              expected.c_str());
}

// Numbers are compared as decimal text, so both overloads share one count and one message format.
void expect(const std::string& what, long long got, long long expected) {
  expect(what, std::to_string(got), std::to_string(expected));
}

// All four fields go into one string, so a single comparison covers the whole pitch and a mismatch
// shows each field: "ratio 78643 top 79 position 99998 text 20,00".
std::string describe(const tempo::DeckPitch& pitch) {
  return "ratio " + std::to_string(pitch.ratio) + " top " + std::to_string(pitch.knobTop) +
         " position " + std::to_string(pitch.position) + " text " + pitch.text;
}

void checkFaders() {
  for (const auto& c : tempo_cases::faderCases) {
    const tempo::DeckPitch pitch = tempo::FaderPitch(c.top, c.range, ',');
    expect(std::string("fader ") + c.name, describe(pitch),
           describe({.ratio = c.ratio, .knobTop = c.top, .position = c.position, .text = c.text}));
    // The way back: the ratio a fader position gives must lead to that same knob position at the
    // same range.
    expect(std::string("knob of ") + c.name, tempo::RatioToKnob(c.ratio, c.range), c.top);
  }
  for (const auto& c : tempo_cases::knobCases)
    expect(std::string("knob ") + c.name, tempo::RatioToKnob(c.ratio, c.range), c.top);
}

void checkTexts() {
  for (const auto& c : tempo_cases::textCases)
    expect(std::string("pitch text ") + c.name, tempo::PitchText(c.percentage, c.separator),
           c.text);
  for (const auto& c : tempo_cases::positionCases) {
    // The position is worked out from the percentage, not from the ratio, so this case runs
    // through both conversions and a fault in either shows up here.
    const float percentage = tempo::PitchPercentage(c.ratio);
    expect(std::string("position ") + c.name, tempo::PitchPosition(percentage, c.range),
           c.position);
  }
  for (const auto& c : tempo_cases::bpmTextCases)
    expect(std::string("bpm text ") + c.name, tempo::BpmText(c.bpm, c.separator), c.text);
  for (const auto& c : tempo_cases::followCases) {
    const long double bpm = tempo::FollowedBpm(c.lockedBpm, c.lockedRatio, c.followingRatio);
    // The BPM is compared as displayed, which leaves out differences below the third decimal: 100
    // x 65536 / 65569 is 99.94967 and shows as 99,950.
    expect(std::string("follow ") + c.name, tempo::BpmText(bpm, ','), c.text);
  }
}

// Parses the text and formats the value again with the same separator. The two expected exceptions
// become fixed phrases, so values and failures can be compared as plain strings; any other
// exception leaves the function.
std::string typedOutcome(const char* text, char separator) {
  try {
    return tempo::BpmText(tempo::TypedBpm(text, separator), separator);
  } catch (const base::ConversionError&) {
    return "not a number";
  } catch (const base::InvalidFloatOp&) {
    return "does not fit";
  }
}

void checkTypedValues() {
  using tempo_cases::Typed;
  for (const auto& c : tempo_cases::typedCases) {
    // The caption counts only for a case that yields a value; the phrases for the other two
    // outcomes must match those of typedOutcome() letter for letter.
    const std::string expected = c.outcome == Typed::Value        ? c.caption
                                 : c.outcome == Typed::NotANumber ? "not a number"
                                                                  : "does not fit";
    expect(std::string("typed ") + c.name, typedOutcome(c.text, c.separator), expected);
  }
}

void checkTaps() {
  for (const auto& c : tempo_cases::tapCases) {
    tempo::TapState state;
    std::string shown;
    std::string expected;
    // Walks beside the tap times, one expected value per tap, so c.shown needs at least as many
    // entries as c.times.
    auto wanted = c.shown.begin();
    for (const std::int32_t time : c.times) {
      const tempo::TapResult tap = tempo::Tap(state, time);
      // Each tap builds on the state the one before it returned; without this line every tap would
      // be treated as the first.
      state = tap.state;
      // A tap that shows nothing is written as 0, so the table must hold 0 in that place.
      shown += std::to_string(tap.shown.value_or(0)) + " ";
      expected += std::to_string(*wanted++) + " ";
    }
    expect(std::string("taps ") + c.name, shown, expected);
    // The range is compared once, as it stands after the last tap of the case.
    expect(std::string("tap range ") + c.name,
           std::to_string(state.bpmMin) + ".." + std::to_string(state.bpmMax),
           std::to_string(c.bpmMin) + ".." + std::to_string(c.bpmMax));
  }
}

void checkMatches() {
  for (const auto& c : tempo_cases::matchCases) {
    const tempo::DeckPitch pitch = tempo::MatchPitch(
        {.deck = 2, .bpm = c.targetBpm},
        {.deck = 1, .bpm = c.referenceBpm, .ratio = c.referenceRatio}, c.range, ',');
    expect(std::string("match ") + c.name, describe(pitch),
           describe({.ratio = c.ratio, .knobTop = c.top, .position = c.position, .text = c.text}));
  }
  for (const auto& c : tempo_cases::refusedCases) {
    // This text stays if MatchPitch() returns normally, so a missing refusal is reported as a
    // mismatch against the expected message.
    std::string got = "no refusal";
    try {
      tempo::MatchPitch({.deck = 2, .bpm = c.targetBpm}, {.deck = 1, .bpm = c.referenceBpm}, 6,
                        ',');
    } catch (const tempo::MatchRefused& refused) {
      got = refused.what();
    }
    expect(std::string("refused ") + c.name, got, c.message);
  }
}

// A step may give no pitch at all; that case gets a phrase of its own, which checkSteps() expects
// for the unplayable cases and printSteps() prints.
std::string describe(const std::optional<tempo::DeckPitch>& pitch) {
  return pitch ? describe(*pitch) : "no pitch";
}

void checkSteps() {
  for (const auto& row : tempo_cases::stepSizeRows) {
    // Increments count from 1 and the row from 0, so increment 1 is compared with sizes[0] and
    // each row needs ten sizes.
    for (int increment = 1; increment <= 10; ++increment) {
      expect("step size " + std::to_string(row.range) + " " + std::to_string(increment),
             tempo::StepSize(increment, row.range, tempo::NudgeDirection::Faster),
             row.sizes[increment - 1]);
    }
  }
  for (const auto& c : tempo_cases::stepCases) {
    expect(std::string("step ") + c.name,
           describe(tempo::SteppedPitch(c.position, c.step, c.range, ',')),
           describe(tempo::DeckPitch{
               .ratio = c.ratio, .knobTop = c.top, .position = c.reached, .text = c.text}));
  }
  for (const auto& c : tempo_cases::unplayableCases) {
    expect(std::string("unplayable ") + c.name,
           describe(tempo::SteppedPitch(c.position, c.step, c.range, ',')), "no pitch");
  }
  for (const auto& c : tempo_cases::bendCases) {
    const auto direction = c.faster ? tempo::NudgeDirection::Faster : tempo::NudgeDirection::Slower;
    expect(std::string("bend ") + c.name, tempo::BentRatio(c.ratio, c.speedFactor, direction),
           c.bent);
  }
}

constexpr std::uint8_t Ranges[] = {3, 6, 12, 24, 48};

// Every knob position at every range, a few pixels beyond the track included.
void printFaders() {
  for (const std::uint8_t range : Ranges) {
    // Seven pixels past each end also show what the functions make of a top outside the track.
    for (int top = tempo::TrackTop - 7; top <= tempo::TrackBottom + 7; ++top) {
      const tempo::DeckPitch pitch = tempo::FaderPitch(top, range, ',');
      std::printf("fader %d %d: %s knob %d\n", range, top, describe(pitch).c_str(),
                  tempo::RatioToKnob(pitch.ratio, range));
    }
  }
}

void printKnobs() {
  for (const std::uint8_t range : Ranges)
    for (std::int32_t ratio = 1; ratio <= 300000; ratio += 997)
      std::printf("knob %d %d: %d\n", range, ratio, tempo::RatioToKnob(ratio, range));
}

void printMatches() {
  for (const std::uint8_t range : Ranges) {
    // Both step widths are whole eighths, so the sums are exact in binary and the loops visit the
    // same values whatever the precision of long double. That is 13 targets up to 197.5 and 10
    // references up to 196.375 for each range.
    for (long double target = 40; target <= 200; target += 13.125L) {
      for (long double reference = 40; reference <= 200; reference += 17.375L) {
        const tempo::DeckPitch pitch = tempo::MatchPitch(
            {.deck = 2, .bpm = target}, {.deck = 1, .bpm = reference, .ratio = 70001}, range, ',');
        std::printf("match %d %s %s: %s\n", range, tempo::BpmText(target, ',').c_str(),
                    tempo::BpmText(reference, ',').c_str(), describe(pitch).c_str());
      }
    }
  }
}

// Steps of the increment 5 both ways from a grid of positions past both limits.
void printSteps() {
  for (const std::uint8_t range : Ranges) {
    // The grid runs from -130000 to 129220 and does not land on 0, so the negative and positive
    // positions are no mirror images of each other.
    for (std::int32_t position = -130000; position <= 130000; position += 997) {
      for (const auto direction : {tempo::NudgeDirection::Faster, tempo::NudgeDirection::Slower}) {
        // The direction is already contained in the step size, so SteppedPitch() needs only the
        // position and the step.
        const std::int32_t step = tempo::StepSize(5, range, direction);
        std::printf("step %d %d %d: %s\n", range, position, step,
                    describe(tempo::SteppedPitch(position, step, range, ',')).c_str());
      }
    }
  }
}

}  // namespace

int main() {
  checkFaders();
  checkTexts();
  checkTypedValues();
  checkTaps();
  checkMatches();
  checkSteps();
  if (mismatches == 0) std::printf("tempo table: all cases agree\n");
  // The grids follow even after a mismatch, so the output of two builds can still be compared line
  // by line.
  printFaders();
  printKnobs();
  printMatches();
  printSteps();
  return mismatches == 0 ? 0 : 1;
}
