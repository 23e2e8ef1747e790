// The tempo arithmetic's table both builds must agree on (the Windows one runs it under Wine):
// the pitch mapping, the pitch texts, the BPM texts, typed BPMs, the follow, taps, matches, the
// pitch steps and the bends.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>

// The tables are laid out in columns.
// clang-format off
namespace tempo_cases {

// What a drag gives a knob position: the ratio sent, the text (with ','), the position.
struct FaderCase {
  const char* name;
  std::uint8_t range;
  int top;
  std::int32_t ratio;
  const char* text;
  std::int32_t position;
};

inline const FaderCase faderCases[] = {
    {"range3_top_end",     3,  67,  73728,  "12,50",  125000},
    {"range3_centre",      3,  126, 65536,  "0,00",   0},
    {"range3_bottom_end",  3,  185, 58254,  "-11,11", -111115},
    {"range6_top_end",     6,  67,  81920,  "25,00",  125000},
    {"range6_centre",      6,  126, 65536,  "0,00",   0},
    {"range6_bottom_end",  6,  185, 52429,  "-20,00", -99998},
    {"range6_top125",      6,  125, 65814,  "0,42",   2121},
    {"range6_top127",      6,  127, 65259,  "-0,42",  -2113},
    {"range6_top96",       6,  96,  73867,  "12,71",  63560},
    {"range6_top156",      6,  156, 58145,  "-11,28", -56389},
    {"range12_top_end",    12, 67,  98304,  "50,00",  125000},
    {"range12_bottom_end", 12, 185, 43691,  "-33,33", -83332},
    {"range24_top_end",    24, 67,  131072, "100,00", 125000},
    {"range24_bottom_end", 24, 185, 32768,  "-50,00", -62500},
    // At 48 the range factor is 3, not 2; the position takes the divisor 48 as every writer.
    {"range48_top_end",    48, 67,  262144, "300,00", 187500},
    {"range48_centre",     48, 126, 65536,  "0,00",   0},
    {"range48_bottom_end", 48, 185, 16384,  "-75,00", -46875},
};

// RatioToKnob beyond the fader's ends and next to the centre, unlimited.
struct KnobCase {
  const char* name;
  std::uint8_t range;
  std::int32_t ratio;
  int top;
};

inline const KnobCase knobCases[] = {
    {"normal_speed",          6,  65536,  126},
    {"one_above_normal",      6,  65537,  126},
    {"one_below_normal",      6,  65535,  126},
    {"one_and_a_half_range6", 6,  98304,  8},
    {"two_thirds_range6",     6,  43691,  244},
    {"four_times_range3",     3,  262144, -1290},
    {"a_quarter_range24",     24, 16384,  303},
    {"the_smallest_ratio",    48, 1,      1288981},
};

// The pitch text of a single-precision percentage.
struct TextCase {
  const char* name;
  float percentage;
  char separator;
  const char* text;
};

inline const TextCase textCases[] = {
    {"comma",                    12.712097f,  ',', "12,71"},
    {"point",                    12.712097f,  '.', "12.71"},
    {"negative_comma",           -11.277771f, ',', "-11,28"},
    {"negative_point",           -11.277771f, '.', "-11.28"},
    {"zero",                     0.0f,        ',', "0,00"},
    {"zero_point",               0.0f,        '.', "0.00"},
    {"no_minus_when_it_shows_0", -0.004f,     ',', "0,00"},
    {"no_plus_sign",             300.0f,      ',', "300,00"},
    // A single shows its seven digits: 0.015f lies below 0.015, its seven digits do not.
    {"seven_digits_first",       0.015f,      ',', "0,02"},
};

// Pitch positions whose percentage x 30000 / PitchRange lies half-way: ties go to even.
struct PositionCase {
  const char* name;
  std::int32_t ratio;
  std::uint8_t range;
  std::int32_t position;
};

inline const PositionCase positionCases[] = {
    {"tie_down_to_even", 66560, 6, 7812},  // 1.5625 % x 5000 = 7812.5
    {"tie_up_to_even",   68608, 6, 23438},   // 4.6875 % x 5000 = 23437.5
};

// BPM captions of the follow and the editor: seven significant digits, three decimals.
struct BpmTextCase {
  const char* name;
  long double bpm;
  char separator;
  const char* text;
};

inline const BpmTextCase bpmTextCases[] = {
    {"whole",                   96.0L,       ',', "96,000"},
    {"point",                   96.0L,       '.', "96.000"},
    {"seven_digits_then_three", 123.45649L,  ',', "123,457"},
    {"four_whole_digits",       1234.5678L,  ',', "1234,568"},
    {"too_many_whole_digits",   12345678.9L, ',', "1,234568E+7"},
};

// A typed BPM: the editor's value, or the error it raises.
enum class Typed { Value, NotANumber, DoesNotFit };

struct TypedCase {
  const char* name;
  const char* text;
  char separator;
  Typed outcome;
  const char* caption;  // as the counter shows it
};

inline const TypedCase typedCases[] = {
    {"below_40",                  "35",          ',', Typed::Value,      "40,000"},
    {"above_999",                 "1000",        ',', Typed::Value,      "999,000"},
    {"thousandths",               "123,4567",    ',', Typed::Value,      "123,457"},
    {"point_separator",           "123.4567",    '.', Typed::Value,      "123.457"},
    {"tie_down_to_even",          "40,0005",     ',', Typed::Value,      "40,000"},
    {"tie_up_to_even",            "40,0015",     ',', Typed::Value,      "40,002"},
    {"negative",                  "-5",          ',', Typed::Value,      "40,000"},
    {"blanks_around",             " 128 ",       ',', Typed::Value,      "128,000"},
    {"largest_that_fits",         "2147483,647", ',', Typed::Value,      "999,000"},
    {"thousandfold_does_not_fit", "2147483,648", ',', Typed::DoesNotFit, ""},
    {"far_too_large",             "1E9",         ',', Typed::DoesNotFit, ""},
    {"the_other_separator",       "123,4567",    '.', Typed::NotANumber, ""},
    {"letters",                   "fast",        ',', Typed::NotANumber, ""},
    {"empty",                     "",            ',', Typed::NotANumber, ""},
};

// The follow: the locked deck's BPM carried over by the two ratios.
struct FollowCase {
  const char* name;
  long double lockedBpm;
  std::int32_t lockedRatio;
  std::int32_t followingRatio;
  const char* text;
};

inline const FollowCase followCases[] = {
    {"deck2_faster_shows_less",      120.0L, 65536, 81920, "96,000"},
    {"deck1_faster_shows_more",      120.0L, 81920, 65536, "150,000"},
    {"same_ratio_same_bpm",          128.5L, 70000, 70000, "128,500"},
    // 119.9304602...: seven digits give 119.9305, and then three decimals 119.931.
    {"seven_digits_before_decimals", 120.0L, 65536, 65574, "119,931"},
};

// A run of taps at tap times (ms within the minute) and what each shows (0: nothing); the
// midpoints of .5 go to the even whole number.
struct TapCase {
  const char* name;
  std::initializer_list<std::int32_t> times;
  std::initializer_list<std::int32_t> shown;
  std::int32_t bpmMin;  // after the last tap
  std::int32_t bpmMax;
};

inline const TapCase tapCases[] = {
    {"every_500_ms",        {10000, 10500, 11000, 11500},        {0, 120, 120, 120},  120,  120},
    // 500 then 520: the second interval is smoothed to 510 ms, 117.647 BPM.
    {"500_then_520",        {10000, 10500, 11020},               {0, 120, 119},       118,  120},
    {"midpoint_119_120",    {10000, 10500, 11008},               {0, 120, 120},       119,  120},
    {"midpoint_120_121",    {10000, 10500, 10992},               {0, 120, 120},       120,  121},
    {"midpoint_121_122",    {10000, 10496, 10984},               {0, 121, 122},       121,  122},
    // A pause of a second ends the run; the next tap starts one, the third shows its tempo.
    {"pause_of_a_second",   {10000, 10500, 11500, 12000, 12600}, {0, 120, 0, 0, 100}, 100,  100},
    {"999_ms_is_a_tempo",   {10000, 10999},                      {0, 60},             60,   60},
    {"across_the_minute",   {59800, 300, 800},                   {0, 0, 0},           1000, 0},
    // Two taps at the same time: no tempo, the run goes on from there.
    {"same_tap_time",       {10000, 10000, 10500},               {0, 0, 120},         120,  120},
    // Faster than 1000 BPM: TapBpmMin keeps its start value 1000.
    {"faster_than_1000",    {10000, 10050},                      {0, 1100},           1000, 1200},
};

// The tempo match: the target's BPM, the reference's BPM and ratio, and what the target gets.
struct MatchCase {
  const char* name;
  long double targetBpm;
  long double referenceBpm;
  std::int32_t referenceRatio;
  std::uint8_t range;
  std::int32_t ratio;
  std::int32_t position;
  const char* text;
  int top;
};

inline const MatchCase matchCases[] = {
    {"120_to_100",            100, 120, 65536, 6,  78643, 99998,   "20,00",  79},
    {"ratio_1_25_to_128",     128, 120, 81920, 6,  76800, 85938,   "17,19",  85},
    {"beyond_the_top_end",    100, 150, 65536, 6,  98304, 250000,  "50,00",  67},
    {"beyond_the_bottom_end", 120, 80,  65536, 6,  43691, -166664, "-33,33", 185},
    {"equal_bpms",            100, 100, 70000, 6,  70000, 34058,   "6,81",   110},
    {"range48",               100, 150, 65536, 48, 98304, 31250,   "50,00",  116},
};

constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double Inf = std::numeric_limits<long double>::infinity();

// Matches that must change nothing, with deck 2 as the target and deck 1 (at normal speed)
// as the reference.
struct RefusedCase {
  const char* name;
  long double targetBpm;
  long double referenceBpm;
  const char* message;
};

inline const RefusedCase refusedCases[] = {
    {"zero_target",          0,      120,     "No tempo match: the BPM of deck 2 is 0"},
    {"zero_reference",       100,    0,       "No tempo match: the BPM of deck 1 is 0"},
    {"negative_target",      -12.5L, 120,     "No tempo match: the BPM of deck 2 is -12,5"},
    {"nan_reference",        100,    NaN,     "No tempo match: the BPM of deck 1 is NAN"},
    {"infinite_target",      Inf,    120,     "No tempo match: the BPM of deck 2 is INF"},
    // Positive, but so slow against the target that the ratio rounds to 0.
    {"ratio_rounds_to_zero", 999,    0.0001L, "No tempo match: deck 2 would play at the ratio 0"},
};

// The step sizes for the increments 1 to 10 at each range; halves go to the even neighbour.
struct StepSizeRow {
  std::uint8_t range;
  std::int32_t sizes[10];
};

inline const StepSizeRow stepSizeRows[] = {
    {3,  {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
    {6,  {50,  100, 150, 200, 250, 300, 350, 400, 450, 500}},
    {12, {25,  50,  75,  100, 125, 150, 175, 200, 225, 250}},
    {24, {12,  25,  38,  50,  62,  75,  88,  100, 112, 125}},
    {48, {6,   12,  19,  25,  31,  38,  44,  50,  56,  62}},
};

// One step of `step` position units from `position`, and what the deck then plays and shows:
// the position reached (or kept), the ratio, the knob on the track and the text.
struct StepCase {
  const char* name;
  std::uint8_t range;
  std::int32_t position;
  std::int32_t step;
  std::int32_t reached;
  std::int32_t ratio;
  int top;
  const char* text;
};

inline const StepCase stepCases[] = {
    {"range6_up_from_the_centre",        6,  0,       250,  250,     65569, 126, "0,05"},
    {"range6_up_to_the_limit",           6,  124749,  250,  124999,  81920, 67,  "25,00"},
    // Within 250 of the limit the step is not made; the rest comes from the position kept.
    {"range6_up_past_the_limit",         6,  124750,  250,  124750,  81887, 67,  "24,95"},
    // Below the fader's bottom end: the knob is held there.
    {"range6_down_to_the_limit",         6,  -124749, -250, -124999, 49152, 185, "-25,00"},
    {"range6_down_past_the_limit",       6,  -124999, -250, -124999, 49152, 185, "-25,00"},
    // The position the drag stored for +12,71 at the range 6 reads +25,42 at the range 12.
    {"range12_reads_a_range6_position",  12, 63560,   125,  63685,   82231, 96,  "25,47"},
    // A position the match left beyond the limit steps back towards it, not away.
    {"range6_down_from_beyond_the_top",  6,  250000,  -250, 249750,  98271, 67,  "49,95"},
    {"range6_up_from_beyond_the_top",    6,  250000,  250,  250000,  98304, 67,  "50,00"},
    // At the range 24 the limit keeps the ratio at 1 and above.
    {"range24_down_to_the_limit",        24, -124937, -62,  -124999, 1,     185, "-100,00"},
    {"range24_down_past_the_limit",      24, -124999, -62,  -124999, 1,     185, "-100,00"},
    // At the range 48 -62500 is -100 per cent: no step goes to a ratio of 0 or below.
    {"range48_the_last_step_down",       48, -62438,  -31,  -62469,  33,    185, "-99,95"},
    {"range48_no_step_to_ratio_0",       48, -62469,  -31,  -62469,  33,    185, "-99,95"},
    {"range48_no_step_below_ratio_0",    48, -62480,  -31,  -62480,  21,    185, "-99,97"},
};

// Positions that stand for no rate above zero at the range, from a narrower range: neither
// the step nor the position kept gives a pitch.
struct UnplayableCase {
  const char* name;
  std::uint8_t range;
  std::int32_t position;
  std::int32_t step;
};

inline const UnplayableCase unplayableCases[] = {
    {"range24_up",   24, -150000, 62},
    {"range24_down", 24, -150000, -62},
    {"range48_up",   48, -83333,  31},
    {"range48_down", 48, -83333,  -31},
};

// The ratio a held bend sends.
struct BendCase {
  const char* name;
  std::int32_t ratio;
  double speedFactor;
  bool faster;
  std::int32_t bent;
};

inline const BendCase bendCases[] = {
    {"faster_at_normal_speed",  65536, 1.05, true,  68813},
    {"slower_at_normal_speed",  65536, 1.05, false, 62415},
    {"faster_after_a_step",     65569, 1.05, true,  68847},
    {"slower_after_a_step",     65569, 1.05, false, 62447},
    {"factor_2",                65536, 2.0,  true,  131072},
    {"factor_1_5_faster",       81920, 1.5,  true,  122880},
    {"factor_1_5_slower",       81920, 1.5,  false, 54613},
};

}  // namespace tempo_cases
// clang-format on
