// The analysis program's lines.
#include "analysis/analysis_lines.h"

#include <iomanip>
#include <locale>
#include <sstream>

namespace analysis {
namespace {

// Round trips a double.
constexpr int Digits = 17;
// The trailing blank is part of the prefix, so the reader's cut at its size leaves the reason
// alone.
constexpr std::string_view NoTempo = "no tempo: ";

std::ostringstream numbers() {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setprecision(Digits);
  return out;
}

// The line's words after its first, read as numbers; none unless there are exactly `count`.
std::optional<std::vector<double>> numbersOf(const std::string& rest, std::size_t count) {
  std::istringstream in(rest);
  in.imbue(std::locale::classic());
  std::vector<double> values(count);
  for (double& value : values) {
    // A missing or unreadable number drops the whole line, never part of it.
    if (!(in >> value)) return std::nullopt;
  }
  // A word left over fails too: "120 x" with a count of 1 gives none.
  std::string more;
  if (in >> more) return std::nullopt;
  return values;
}

}  // namespace

std::string LengthLine(double seconds) {
  std::ostringstream out = numbers();
  out << "length " << seconds << '\n';
  return out.str();
}

std::string AnalysisLines(const Analysis& analysis) {
  if (!analysis.bpm) return std::string(NoTempo) + analysis.failure + '\n';
  std::ostringstream out = numbers();
  out << "tempo " << *analysis.bpm << '\n';
  // After the tempo line, since the reader passes over sections that come before it.
  for (const Section& section : analysis.sections)
    out << "section " << section.startS << ' ' << section.bpm << '\n';
  return out.str();
}

void AnalysisReader::read(const std::string& line) {
  const std::size_t blank = line.find(' ');
  const std::string word = line.substr(0, blank);
  // Without a blank, npos + 1 would wrap to 0 and give the whole line as its own rest.
  const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
  if (line.starts_with(NoTempo)) {
    analysis_ = {std::nullopt, line.substr(NoTempo.size()), {}};
    done_ = true;
  } else if (word == "length") {
    if (const auto values = numbersOf(rest, 1)) length_ = values->front();
  } else if (word == "tempo") {
    if (const auto values = numbersOf(rest, 1)) {
      // Replaces the whole analysis, so a second tempo line drops the sections read so far.
      // Sections still follow once done_ is set.
      analysis_ = {values->front(), "", {}};
      done_ = true;
    }
  } else if (word == "section" && done_ && analysis_.bpm) {
    // "section 30.5 128" adds a start of 30.5 s at 128; a malformed one is skipped and the others
    // stay.
    if (const auto values = numbersOf(rest, 2))
      analysis_.sections.push_back({(*values)[0], (*values)[1]});
  }
}

}  // namespace analysis
