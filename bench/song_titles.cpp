// Random song titles from a word list.
#include "song_titles.h"

#include <array>
#include <random>
#include <string_view>
#include <unordered_set>

namespace bench {
namespace {

// Builds titles from one seeded generator: each joins random words and a version, is redrawn until
// its length fits, and is kept only if not drawn before. For a given standard library the seed
// settles the sequence, so a longer list begins with the shorter one. Records made from titles
// differ only in the title.
constexpr std::array<std::string_view, 48> Words = {
    "Night", "Drive",  "Summer",  "Love",     "Dance",    "Heart",   "Fire",     "City",
    "Dream", "Light",  "Shadow",  "Electric", "Midnight", "Golden",  "Rain",     "Sky",
    "Ocean", "Groove", "Funk",    "Soul",     "Disco",    "Fever",   "Paradise", "Sunset",
    "Moon",  "Star",   "Velvet",  "Crystal",  "Thunder",  "Desire",  "Rhythm",   "Motion",
    "Echo",  "Silver", "Wild",    "Blue",     "Red",      "Black",   "Deep",     "High",
    "Lost",  "Free",   "Forever", "Tonight",  "Baby",     "Machine", "Magic",    "Storm"};

// Most titles carry no version; the rest one of a record's usual ones.
constexpr std::array<std::string_view, 8> Versions = {
    "", "", "", "", " (Club Mix)", " (Radio Edit)", " (Extended Mix)", " (Dub)"};

// Counts the blanks at both ends: " Red Sky " has 9 characters and is drawn again.
constexpr std::size_t MinLength = 10;

class TitleMaker {
 public:
  explicit TitleMaker(std::uint64_t seed) : random_(seed) {}

  // A title of two to five words and a version, at most 40 characters.
  std::string next() {
    for (;;) {
      std::string title;
      for (std::size_t words = pick(2, 5); words > 0; --words) {
        title += ' ';
        title += Words[pick(0, Words.size() - 1)];
      }
      title += Versions[pick(0, Versions.size() - 1)];
      title += ' ';
      if (title.size() >= MinLength && title.size() <= library::MaxTitleLength) return title;
    }
  }

 private:
  // Both bounds are included, hence the size() - 1 at the callers.
  std::size_t pick(std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random_);
  }

  std::mt19937_64 random_;
};

}  // namespace

std::vector<std::string> uniqueTitles(std::size_t count, std::uint64_t seed) {
  TitleMaker maker(seed);
  std::unordered_set<std::string> seen;
  std::vector<std::string> titles;
  titles.reserve(count);
  // Duplicates add nothing, so this ends only if at least count different titles can be drawn.
  while (titles.size() < count) {
    std::string title = maker.next();
    // The set takes a copy, which leaves title intact to be moved into the list; the list keeps
    // the order of drawing.
    if (seen.insert(title).second) titles.push_back(std::move(title));
  }
  return titles;
}

library::SongRecord songRecord(const std::string& title) {
  library::SongRecord record;
  record.setTitle(title);
  record.length = 240;
  record.bpm = 128.0f;
  record.cue = 1500;
  return record;
}

}  // namespace bench
