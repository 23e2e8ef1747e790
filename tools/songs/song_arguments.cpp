// Parsing of corvane-songs' command line and the text of a listed song.
#include "songs/song_arguments.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "base/text_encoding.h"

namespace songs {
namespace {

// Turns the program's arguments into a Command, and a stored song back into one line of text.
// parseArguments takes the leading options, picks the command by name and hands the remaining
// operands to parseSong or parseAnalyse, which throw UsageError at the first operand they reject.
// Titles cross an encoding border in both directions: titleFromUtf8 converts UTF-8 to Windows-1252
// on the way in, and shownTitle undoes this for formatSong. The functions share no state, so they
// can be called in any order.
bool isDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits, optionally a '.' and more digits: no sign, exponent, blanks or words like "inf".
float parseBpm(const std::string& text) {
  // Only the first point splits the text; a second one lands in the decimals and fails isDigits
  // there. Both sides need a digit, so "128.5" passes while ".5", "128." and "1.2.3" do not.
  const std::size_t point = text.find('.');
  const bool wellFormed = point == std::string::npos
                              ? isDigits(text)
                              : isDigits(std::string_view(text).substr(0, point)) &&
                                    isDigits(std::string_view(text).substr(point + 1));
  float bpm = 0;
  if (wellFormed) {
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), bpm, std::chars_format::fixed);
    if (error == std::errc{} && end == text.data() + text.size()) return bpm;
    // Reached only by well-formed text, such as a 1 followed by 39 zeros, so the message can speak
    // of the range and not of the spelling.
    if (error == std::errc::result_out_of_range) {
      throw UsageError("the BPM \"" + text +
                       "\" is out of range: the song file stores a BPM in single precision, 0 or "
                       "from about 1e-45 to 3.4e38");
    }
  }
  throw UsageError("the BPM \"" + text + "\" is not a number like 128.5 ('.' before decimals)");
}

std::int32_t parseWholeNumber(const std::string& text, const std::string& what) {
  std::int32_t value = 0;
  // from_chars alone would accept a leading minus for a signed type; the digit check keeps
  // negative values out. A number too large, such as 2147483648, passes the check but fails in
  // from_chars and gets the same message.
  if (isDigits(text)) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc{} && end == text.data() + text.size()) return value;
  }
  throw UsageError("the " + what + " \"" + text + "\" is not a whole number from 0 to " +
                   std::to_string(std::numeric_limits<std::int32_t>::max()));
}

// Fills the text from its last digit backwards, four bits a step, so short values keep leading
// zeros: 0xE9 with 4 digits gives "00E9". Bits beyond the given digits are dropped, so the caller
// must ask for enough.
std::string hex(std::uint32_t value, int digits) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<std::size_t>(i)] = Digits[value & 0xF];
  }
  return text;
}

std::string characterName(char32_t c) {
  const auto value = static_cast<std::uint32_t>(c);
  return "U+" + hex(value, value > 0xFFFF ? 6 : 4);
}

// C0 and C1 controls and DEL: no title of a player shows them.
bool isControl(char32_t c) {
  // 0xA0, the no-break space, is the first character past the C1 range and passes.
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The console's Windows-1252 text of a UTF-8 title, one byte per character.
std::string titleFromUtf8(std::string_view utf8) {
  std::string title;
  // The loop has no step of its own: nextUtf8 moves `at` past each character it reads, and `start`
  // keeps the place where that character began.
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    // Each accepted character has added one byte to the title, so its size plus one is the 1-based
    // number of the current character. The byte number below differs from it: after one "é", a bad
    // byte is character 2 but byte 3.
    const std::string where = "character " + std::to_string(title.size() + 1);
    const std::optional<char32_t> c = base::nextUtf8(utf8, at);
    if (!c) {
      throw UsageError("the title is not UTF-8 text: byte " + std::to_string(start + 1) + " (0x" +
                       hex(static_cast<unsigned char>(utf8[start]), 2) + ") opens no character");
    }
    if (isControl(*c)) {
      throw UsageError("the title holds a control character, " + characterName(*c) + ", as " +
                       where);
    }
    const std::optional<char> byte = base::windows1252Of(*c);
    if (!byte) {
      throw UsageError("the title's " + where + ", " + characterName(*c) +
                       ", has no Windows-1252 form, which the song file stores");
    }
    title += *byte;
  }
  // Measured after the conversion, so the limit counts characters and not UTF-8 bytes: thirty "é"
  // are 60 bytes of input but count as 30.
  if (title.size() > library::MaxTitleLength) {
    throw UsageError("the title has " + std::to_string(title.size()) + " characters; at most " +
                     std::to_string(library::MaxTitleLength) + " are stored");
  }
  return title;
}

// Each character of a stored title in UTF-8; a control character, or a byte Windows-1252
// leaves undefined, as \xNN, so that every song stays on a line of its own.
std::string shownTitle(std::string_view title) {
  std::string shown;
  for (const char byte : title) {
    const char32_t c = base::codePointOf(static_cast<unsigned char>(byte));
    if (isControl(c)) {
      shown += "\\x" + hex(static_cast<unsigned char>(byte), 2);
    } else {
      base::appendUtf8(shown, c);
    }
  }
  return shown;
}

library::SongRecord parseSong(const std::vector<std::string>& operands) {
  if (operands.size() < 3 || operands.size() > 4) {
    throw UsageError("add takes TITLE BPM CUE_MS [LENGTH_S]");
  }
  library::SongRecord record;
  record.setTitle(titleFromUtf8(operands[0]));
  record.bpm = parseBpm(operands[1]);
  record.cue = parseWholeNumber(operands[2], "cue point");
  // Without a fourth operand the length keeps the value a new SongRecord starts with.
  if (operands.size() == 4) record.length = parseWholeNumber(operands[3], "length");
  return record;
}

// [--store] [--tempo-range LOW-HIGH] FILE..., the options in either order.
void parseAnalyse(const std::vector<std::string>& operands, Command& command) {
  // `next` ends at the first operand that is not taken as an option, and everything from there on
  // is a track file, even a later "--store". For "--store --tempo-range 90-180 a.mp3" it stops at
  // 3, leaving one track.
  std::size_t next = 0;
  for (; next < operands.size(); ++next) {
    if (operands[next] == "--store") {
      command.store = true;
    } else if (operands[next] == "--tempo-range" && next + 1 < operands.size()) {
      // The increment steps onto the option's value, so the message below quotes that value, and
      // the loop's own step then moves past it. If the option is repeated, the last range counts.
      const auto range = tempo::ParsedBpmRange(operands[++next]);
      if (!range) {
        throw UsageError("--tempo-range takes " + std::string(tempo::BpmRangeRule) + ", not \"" +
                         operands[next] + "\"");
      }
      command.tempoRange = *range;
    } else {
      break;
    }
  }
  command.tracks.assign(operands.begin() + static_cast<std::ptrdiff_t>(next), operands.end());
  if (command.tracks.empty())
    throw UsageError("analyse takes [--store] [--tempo-range LOW-HIGH] FILE...");
}

}  // namespace

Command parseArguments(const std::vector<std::string>& arguments) {
  Command command;
  std::size_t next = 0;
  // A new Command already has Action::Help, so it is returned as it is. This counts only as the
  // first argument, and whatever follows it is ignored.
  if (next < arguments.size() && arguments[next] == "--help") return command;
  // Recognised only ahead of the command's name; after it, "--file" is an operand like any other.
  if (next < arguments.size() && arguments[next] == "--file") {
    if (next + 1 >= arguments.size() || arguments[next + 1].empty()) {
      throw UsageError("--file needs the song file's path");
    }
    command.file = arguments[next + 1];
    next += 2;
  }
  // Also reached when "--file PATH" was all there was.
  if (next >= arguments.size()) throw UsageError("no command: list, add or analyse");
  const std::string& name = arguments[next];
  const std::vector<std::string> operands(arguments.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                                          arguments.end());
  if (name == "list") {
    if (!operands.empty()) throw UsageError("list takes no arguments");
    command.action = Action::List;
  } else if (name == "add") {
    command.action = Action::Add;
    command.record = parseSong(operands);
  } else if (name == "analyse") {
    command.action = Action::Analyse;
    parseAnalyse(operands, command);
  } else {
    throw UsageError("unknown command \"" + name + "\": list, add or analyse");
  }
  return command;
}

// The limit of 40 characters, the range 70-180 and the default file name are written out here, so
// a change to library::MaxTitleLength, Command::tempoRange or library::SongFileName needs the same
// change in this text.
std::string usage() {
  return "usage: corvane-songs [--file PATH] list\n"
         "       corvane-songs [--file PATH] add TITLE BPM CUE_MS [LENGTH_S]\n"
         "       corvane-songs [--file PATH] analyse [--store] [--tempo-range LOW-HIGH] FILE...\n"
         "The song file is Songs.CVN in the current directory unless --file names another.\n"
         "TITLE is the song key exactly as the console shows it, blanks included: at most 40\n"
         "characters in UTF-8, each one Windows-1252 has, no control characters. BPM takes '.'\n"
         "before its decimals; CUE_MS and LENGTH_S are whole numbers. list prints UTF-8.\n"
         "analyse prints each track file's tempo detected from its beats, or why it has none,\n"
         "as \"FILE  BPM 126.000\" or \"FILE  no tempo: WHY\"; a track that changes tempo gets a\n"
         "line \"FILE  section N from SECONDS s  BPM 128.000\" for each section after it. The\n"
         "tempo is halved or doubled into --tempo-range (70-180 unless given) where the beat\n"
         "itself does not say. With --store it adds the tempo under the key the console gives\n"
         "the song when an mpv player plays the file, unless that song is stored already.\n";
}

std::string formatSong(const library::SongRecord& record) {
  // The longest finite float in this form has a sign, 39 digits, the point and 3 decimals, 44
  // characters in all, so 64 are enough and the result's error code needs no check.
  std::array<char, 64> bpm{};
  const auto written =
      std::to_chars(bpm.data(), bpm.data() + bpm.size(), record.bpm, std::chars_format::fixed, 3);
  // Appended piece by piece: GCC 12 sees a false overlap in a chain that starts with a literal.
  std::string line = "\"";
  line += shownTitle(record.titleText());
  line += "\"  BPM ";
  // to_chars writes no terminating null; the end of the number is known only from written.ptr.
  line.append(bpm.data(), written.ptr);
  line += "  cue " + std::to_string(record.cue);
  line += " ms  length " + std::to_string(record.length) + " s";
  return line;
}

}  // namespace songs
