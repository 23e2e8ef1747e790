// The mapping file's lines: read, written, and the default mapping.
#include "midi/mapping.h"

#include <array>
#include <charconv>
#include <optional>
#include <sstream>
#include <utility>

namespace midi {
namespace {

// Converts mapping lines to bindings and back, keeping no state between calls. ParseMapping walks
// the text line by line and readLine checks the words of one, giving either a binding or a reason
// for refusing it, so a bad line never stops the rest. BindingLine writes the same form and leaves
// out the meaning that reading would supply by itself; both directions therefore share
// usualMeaning and the table of words. The default mapping is built as text, to be parsed like a
// file's.
constexpr std::string_view ModifierName = "shift";

struct MeaningWord {
  Meaning meaning;
  std::string_view name;
};
// Searched in both directions. Modifier is left out, so "shift" is refused as a fifth word and is
// known only in the place of the control's name.
constexpr std::array<MeaningWord, 5> MeaningNames{{
    {Meaning::Fader, "fader"},
    {Meaning::Click, "click"},
    {Meaning::Right, "right"},
    {Meaning::Jog, "jog"},
    {Meaning::JogSigned, "jog-signed"},
}};

// A word of the line in quotes, for the problem's text.
std::string quoted(const std::string& word) {
  std::string text = "\"";
  text += word;
  text += '"';
  return text;
}

// Splits at any white space, so tabs work as separators and the carriage return of a Windows line
// end does not stick to the last word. A control's name cannot hold a space.
std::vector<std::string> wordsOf(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::optional<int> numberIn(const std::string& word, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The number must fill the whole word: "7x" stops early and is refused, as are "+7", which
  // from_chars does not accept, and a value too large for an int. "007" reads as 7.
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  if (value < low || value > high) return std::nullopt;
  return value;
}

constexpr std::string_view BendName = "bend";

// The comparison is exact, so "CC" or "Note" is refused.
std::optional<Kind> kindNamed(const std::string& word) {
  if (word == "note") return Kind::Note;
  if (word == "cc") return Kind::Control;
  if (word == BendName) return Kind::Bend;
  return std::nullopt;
}

std::optional<Meaning> meaningNamed(const std::string& word) {
  for (const MeaningWord& entry : MeaningNames)
    if (entry.name == word) return entry.meaning;
  return std::nullopt;
}

}  // namespace

std::string_view MeaningName(Meaning meaning) {
  for (const MeaningWord& entry : MeaningNames)
    if (entry.meaning == meaning) return entry.name;
  // Reached for Modifier alone. A meaning added to the enum needs an entry in the table, or it
  // would be written as "shift".
  return ModifierName;
}

namespace {

// A control change or a pitch bend moves a fader unless the line says otherwise; a note clicks.
Meaning usualMeaning(Kind kind) {
  return kind == Kind::Note ? Meaning::Click : Meaning::Fader;
}

// The binding a line holds, or the reason it holds none.
struct LineReading {
  // Set when the line was accepted, and problem is then empty.
  std::optional<Binding> binding;
  std::string problem;
};

LineReading refused(std::string problem) {
  return {std::nullopt, std::move(problem)};
}
LineReading holding(const Binding& binding) {
  return {binding, {}};
}

// A pitch bend has no number: its line is a word shorter.
LineReading readLine(std::vector<std::string> words) {
  const std::optional<Kind> kind = words.empty() ? std::nullopt : kindNamed(words[0]);
  // Puts in the missing number so that the checks below find every word at the same index: "bend 2
  // D2_Pitch_Regler" becomes bend, 2, 0, D2_Pitch_Regler. The size test keeps the insert position
  // within the words; a lone "bend" fails the count next.
  if (kind == Kind::Bend && words.size() >= 2) words.insert(words.begin() + 2, "0");
  // Must come before the checks below, which index up to words[3] without looking at the size.
  if (words.size() < 4 || words.size() > 5)
    return refused(
        "expected: note|cc, channel, number, control and a meaning if any; or bend, channel, "
        "control");
  if (!kind) return refused(quoted(words[0]) + " is neither note, cc nor bend");
  const std::optional<int> channel = numberIn(words[1], 1, 16);
  if (!channel) return refused("the channel " + quoted(words[1]) + " is not 1 to 16");
  const std::optional<int> number = numberIn(words[2], 0, 127);
  if (!number) return refused("the number " + quoted(words[2]) + " is not 0 to 127");
  Binding binding;
  binding.kind = *kind;
  binding.channel = *channel;
  binding.number = *number;
  // The control stays empty here, as Binding promises for the modifier. On a bend line "shift" is
  // taken for an ordinary control name.
  if (words[3] == ModifierName && *kind != Kind::Bend) {
    if (words.size() == 5) return refused("the modifier takes no meaning");
    binding.meaning = Meaning::Modifier;
    return holding(binding);
  }
  // Only the form is checked here; whether a control has this name, and can take the meaning, is
  // found out by Controller::bind.
  binding.control = words[3];
  binding.meaning = usualMeaning(*kind);
  if (words.size() == 5) {
    const std::optional<Meaning> meaning = meaningNamed(words[4]);
    if (!meaning) return refused(quoted(words[4]) + " is no meaning");
    binding.meaning = *meaning;
  }
  // Checked once the meaning is settled, so a bend line may spell out "fader" but no other
  // meaning.
  if (*kind == Kind::Bend && binding.meaning != Meaning::Fader)
    return refused("a pitch bend is a fader");
  return holding(binding);
}

// One deck's part of the generic controller, on the deck's own channel.
void addDeck(std::ostringstream& out, int deck) {
  const std::string n = std::to_string(deck);
  // Holds the spaces on both sides: for deck 2, "cc" + ch + "7 Vol" gives "cc 2 7 Vol". The pitch
  // knob is bound twice, by a control change and by the bend; they differ in kind, so neither
  // replaces the other. Notes 13 and 14 share the cue button, the second as its right press.
  const std::string ch = " " + n + " ";
  out << "# Deck " << n << ", channel " << n << "\n"
      << "cc" << ch << "7 Vol" << n << "_Regler\n"
      << "cc" << ch << "9 D" << n << "_Pitch_Regler\n"
      << "bend" << ch << "D" << n << "_Pitch_Regler\n"
      << "cc" << ch << "16 D" << n << "_Faster_button jog\n"
      << "note" << ch << "11 PlayButton" << n << "\n"
      << "note" << ch << "12 Pause_button" << n << "\n"
      << "note" << ch << "13 Cue_button" << n << "\n"
      << "note" << ch << "14 Cue_button" << n << " right\n"
      << "note" << ch << "15 " << (deck == 1 ? "Lock1" : "lock2") << "\n"
      << "note" << ch << "16 Save" << n << "\n"
      << "note" << ch << "17 To_Device" << n << "\n"
      << "note" << ch << "18 Monitor" << n << "_Panel\n"
      << "note" << ch << "19 Skip_bw" << n << "\n"
      << "note" << ch << "20 Skip_fw" << n << "\n"
      << "note" << ch << "21 Ruecklauf" << n << "\n"
      << "note" << ch << "22 Vorlauf" << n << "\n"
      << "note" << ch << "23 Cue" << n << "_rueck\n"
      << "note" << ch << "24 Cue" << n << "_vor\n"
      << "note" << ch << "25 BPM_Counter" << n << "\n";
}

}  // namespace

Mapping ParseMapping(std::string_view text) {
  Mapping mapping;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // The last line may lack its newline. Start then lands one past the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Blank lines and comments are counted too, so that a problem's number matches the line in the
    // file.
    ++number;
    const std::vector<std::string> words = wordsOf(line);
    // Leading spaces are already gone, so an indented '#' also starts a comment. After a binding
    // it does not: "cc 1 7 Vol1_Regler # x" has six words and is refused.
    if (words.empty() || words.front().starts_with('#')) continue;
    LineReading reading = readLine(words);
    if (reading.binding) {
      reading.binding->line = number;
      // Two lines for one part are both kept; Controller::bind lets the later one win.
      mapping.bindings.push_back(*reading.binding);
    } else {
      mapping.problems.push_back({number, reading.problem});
    }
  }
  return mapping;
}

std::string PartName(Kind kind, int channel, int number) {
  // The number is left out, since readLine puts the 0 back in.
  if (kind == Kind::Bend) return std::string(BendName) + " " + std::to_string(channel);
  return std::string(kind == Kind::Note ? "note " : "cc ") + std::to_string(channel) + " " +
         std::to_string(number);
}

std::string BindingLine(const Binding& binding) {
  std::string line = PartName(binding.kind, binding.channel, binding.number) + " ";
  if (binding.meaning == Meaning::Modifier) return line.append(ModifierName);
  line += binding.control;
  // The meaning is written only where reading would assume another: a note with Click ends at the
  // control's name, one with Right gets " right".
  if (binding.meaning != usualMeaning(binding.kind)) {
    line += ' ';
    line += MeaningName(binding.meaning);
  }
  return line;
}

std::string DefaultMappingText() {
  std::ostringstream out;
  out << "# Corvane's MIDI mapping, one binding a line: note|cc, channel (1-16), number (0-127),\n"
         "# the console control's name and, where it is not the usual one, a meaning: fader,\n"
         "# click, right (a right-button press), jog (relative, 64 at rest) or jog-signed\n"
         "# (relative, 1 forward and 127 back). A line `note CH N shift` names the modifier\n"
         "# that makes the jog wheels step the pitch; a line `bend CH control` binds the\n"
         "# channel's pitch bend (14 bits, centre 8192) to a fader.\n"
         "# The mixer, channel 1\n"
         "cc 1 8 Crossfade_Regler\n"
         "cc 1 10 Master_Volume_Regler\n"
         "cc 1 11 Monitor_Volume_Regler\n"
         "note 1 64 shift\n";
  // Deck 1 shares channel 1 with the mixer lines above, so within one kind the numbers must
  // differ, or the later line would replace the earlier: control changes 7, 9 and 16 here against
  // 8, 10 and 11 there.
  addDeck(out, 1);
  addDeck(out, 2);
  return out.str();
}

// Control, meaning and line are ignored, so bindings of one part to different controls count as
// the same part.
bool SamePart(const Binding& a, const Binding& b) {
  return a.kind == b.kind && a.channel == b.channel && a.number == b.number;
}

}  // namespace midi
