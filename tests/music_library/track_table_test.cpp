// The library's search and order, as tables: what a search finds, and the order of each column
// both ways.
#include "music_library/track_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "music_library/search_text.h"

namespace music_library {
namespace {

using ::testing::ElementsAreArray;

// Size and modification time stay 0, as the search and the order use neither.
Track track(const char* path, const char* artist, const char* title, const char* album, int ms) {
  return Track{path, 0, 0, TrackTags{artist, title, album, ms}};
}

// The tracks are picked for their edge cases: one artist in two spellings of case, a track with
// neither artist nor album, letters that fold to two, and a file in a subfolder.
std::vector<Track> someTracks() {
  return {
      track("/m/one.mp3", "Daft Punk", "One More Time", "Discovery", 320000),
      track("/m/Björk - Jóga.flac", "Björk", "Jóga", "Homogenic", 305000),
      track("/m/x/Œuvre.ogg", "", "Œuvre", "", 200000),
      track("/m/straße.wav", "Kraftwerk", "Autobahn", "Straße", 1360000),
      track("/m/zz.mp3", "daft punk", "Around the World", "Homework", 429000),
  };
}

std::vector<std::string> namesShown(const TrackTable& table) {
  std::vector<std::string> names;
  // Reads the rows in the order shown, so a comparison checks both which tracks are found and how
  // they are sorted. The text after the last slash is enough, as the file names differ.
  for (std::size_t row = 0; row < table.size(); ++row)
    names.push_back(table.track(row).path.substr(table.track(row).path.rfind('/') + 1));
  return names;
}

struct SearchCase {
  const char* search;
  std::vector<std::string> found;  // by artist, then path
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

// No SortBy is called here, so the expected lists also hold a new table's order: artist ascending,
// a missing artist first, and equal artists by path.
TEST_P(SearchTest, FindsTracksHoldingEveryWord) {
  TrackTable table;
  table.SetTracks(TableRows(someTracks()));
  table.Search(GetParam().search);
  EXPECT_THAT(namesShown(table), ElementsAreArray(GetParam().found)) << GetParam().search;
}

// The refused searches are near misses. "m/x" occurs only in the folder part of /m/x/Œuvre.ogg,
// and "punkone" would match one.mp3 if its artist "Daft Punk" and title "One More Time" were
// joined without a break.
const SearchCase SearchCases[] = {
    {"", {"Œuvre.ogg", "Björk - Jóga.flac", "one.mp3", "zz.mp3", "straße.wav"}},
    {"   ", {"Œuvre.ogg", "Björk - Jóga.flac", "one.mp3", "zz.mp3", "straße.wav"}},
    {"daft", {"one.mp3", "zz.mp3"}},  // artist, either case
    {"DAFT world", {"zz.mp3"}},       // both words must match
    {"world daft", {"zz.mp3"}},       // in any order
    {"daft xyz", {}},
    {"bjork", {"Björk - Jóga.flac"}},          // accents ignored in the tags
    {"BJÖRK JOGA", {"Björk - Jóga.flac"}},     // and in the search
    {"hom", {"Björk - Jóga.flac", "zz.mp3"}},  // album
    {"strasse", {"straße.wav"}},               // ß as ss, in the album and the name
    {"oeuvre", {"Œuvre.ogg"}},
    {"one.mp3", {"one.mp3"}},  // the file's name
    {".wav", {"straße.wav"}},
    {"m/x", {}},                // not the folders above it
    {"punk one", {"one.mp3"}},  // words in different fields
    {"punkone", {}},            // a word never spans two fields
};

INSTANTIATE_TEST_SUITE_P(Searches, SearchTest, ::testing::ValuesIn(SearchCases));

TEST(TrackTable, NarrowingAndWideningTheSearchAsTheDjTypes) {
  TrackTable table;
  table.SetTracks(TableRows(someTracks()));
  const std::pair<const char*, std::size_t> typed[] = {
      {"d", 2}, {"da", 2}, {"daf", 2}, {"daft ", 2}, {"daft w", 1}, {"daft ", 2}, {"", 5}, {"o", 5},
  };
  // One table takes all the texts in turn, so a search that only looked through the rows of the
  // one before would fail where the text gets shorter: "daft w" to "daft " must go from 1 row back
  // to 2, and the empty text back to 5. The space at the end of "daft " adds no word to match.
  for (const auto& [text, found] : typed) {
    table.Search(text);
    EXPECT_EQ(table.size(), found) << text;
  }
}

struct SortCase {
  Column column;
  int clicks;  // 1 ascending, 2 descending
  std::vector<std::string> order;
};

class SortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortTest, OrdersByTheColumnEitherWay) {
  TrackTable table;
  table.SetTracks(TableRows(someTracks()));
  // Two tracks share 123.5 to test ties, and two are left without a tempo to test blanks.
  table.SetTempos({{"/m/one.mp3", 123.5F}, {"/m/zz.mp3", 121}, {"/m/straße.wav", 123.5F}});
  // A new table is already ordered by artist, so a first click on Artist would turn it to
  // descending. Going to Title first makes one click mean ascending for this column too.
  if (GetParam().column == Column::Artist) table.SortBy(Column::Title);
  for (int click = 0; click < GetParam().clicks; ++click) table.SortBy(GetParam().column);
  EXPECT_EQ(table.sortColumn(), GetParam().column);
  EXPECT_EQ(table.descending(), GetParam().clicks == 2);
  EXPECT_THAT(namesShown(table), ElementsAreArray(GetParam().order));
}

// The comparison uses folded text: Œuvre sorts as "oeuvre", before "one more time", and Homework
// comes before Homogenic, as e precedes o. Descending turns round the column only, not the ties:
// under Artist, one.mp3 stays ahead of zz.mp3 both ways.
const SortCase SortCases[] = {
    {Column::Artist, 1, {"Œuvre.ogg", "Björk - Jóga.flac", "one.mp3", "zz.mp3", "straße.wav"}},
    {Column::Artist, 2, {"straße.wav", "one.mp3", "zz.mp3", "Björk - Jóga.flac", "Œuvre.ogg"}},
    {Column::Title, 1, {"zz.mp3", "straße.wav", "Björk - Jóga.flac", "Œuvre.ogg", "one.mp3"}},
    {Column::Title, 2, {"one.mp3", "Œuvre.ogg", "Björk - Jóga.flac", "straße.wav", "zz.mp3"}},
    {Column::Album, 1, {"Œuvre.ogg", "one.mp3", "zz.mp3", "Björk - Jóga.flac", "straße.wav"}},
    {Column::Length, 1, {"Œuvre.ogg", "Björk - Jóga.flac", "one.mp3", "zz.mp3", "straße.wav"}},
    {Column::Length, 2, {"straße.wav", "zz.mp3", "one.mp3", "Björk - Jóga.flac", "Œuvre.ogg"}},
    // equal tempos by path, blanks last both ways
    {Column::Tempo, 1, {"zz.mp3", "one.mp3", "straße.wav", "Björk - Jóga.flac", "Œuvre.ogg"}},
    {Column::Tempo, 2, {"one.mp3", "straße.wav", "zz.mp3", "Björk - Jóga.flac", "Œuvre.ogg"}},
};

INSTANTIATE_TEST_SUITE_P(Sorts, SortTest, ::testing::ValuesIn(SortCases));

TEST(TrackTable, NewTracksKeepTheSearchTheOrderAndTheTempos) {
  TrackTable table;
  table.SetTracks(TableRows(someTracks()));
  table.SetTempos({{"/m/zz.mp3", 121}});
  table.SortBy(Column::Tempo);
  table.Search("daft");
  std::vector<Track> more = someTracks();
  more.push_back(track("/m/new.mp3", "Daft Punk", "Aerodynamic", "Discovery", 1));
  // The whole list is replaced while a search and an order are set. Three of the six tracks match
  // "daft": zz.mp3 leads with its 121, and new.mp3 and one.mp3, both without a tempo, follow by
  // path.
  table.SetTracks(TableRows(more));
  EXPECT_THAT(namesShown(table), ElementsAreArray({"zz.mp3", "new.mp3", "one.mp3"}));
  EXPECT_EQ(table.tempo(0), 121);
  // The total counts the tracks the search hides as well, unlike size.
  EXPECT_EQ(table.total(), 6U);
}

TEST(TrackTable, GivesBackEveryTrackAsGivenAndFindsItByItsPath) {
  // Folders within folders, so that a folder's files do not all lie one after another in path
  // order, given out of that order.
  const std::vector<Track> given = {
      {"/m/a/z.mp3", 1, 10, TrackTags{"Z", "Zed", "Last", 3000}},
      {"/m/a/b/y.mp3", 2, 20, TrackTags{"Y", "Why", "", 2000}},
      {"/m/a/x.mp3", 3, 30, TrackTags{"", "x.mp3", "", 1000}},
      {"/m/ab.mp3", 4, 40, TrackTags{"A", "Ab", "B", 4000}},
      {"/m/a/b/c/w.flac", 5, 50, TrackTags{"W", "Double", "U", 5000}},
      {"/n.ogg", 6, 60, TrackTags{"N", "En", "", 6000}},
  };
  std::unordered_map<std::string, float> tempos;
  // The tempo comes from the length, 3000 ms giving 60 and 1000 ms giving 20, so each track has
  // its own and a tempo given to the wrong row shows up.
  for (const Track& track : given)
    tempos.emplace(track.path, static_cast<float>(track.tags.lengthMs) / 50);
  TrackTable table;
  table.SetTracks(TableRows(given));
  table.SetTempos(tempos);
  ASSERT_EQ(table.size(), given.size());
  for (const Track& track : given) {
    const int row = table.rowOf(track.path);
    // This must stop the test: rowOf gives -1 for an unknown path, which the casts below would
    // turn into a huge row number.
    ASSERT_GE(row, 0) << track.path;
    const Track shown = table.track(static_cast<std::size_t>(row));
    EXPECT_EQ(shown.path, track.path);
    EXPECT_EQ(shown.size, track.size) << track.path;
    EXPECT_EQ(shown.mtimeNs, track.mtimeNs) << track.path;
    EXPECT_EQ(shown.tags.artist, track.tags.artist) << track.path;
    EXPECT_EQ(shown.tags.title, track.tags.title) << track.path;
    EXPECT_EQ(shown.tags.album, track.tags.album) << track.path;
    EXPECT_EQ(shown.tags.lengthMs, track.tags.lengthMs) << track.path;
    EXPECT_EQ(table.tempo(static_cast<std::size_t>(row)), tempos.at(track.path)) << track.path;
  }
  // Only a whole path is found, not a folder, a path one letter short or one a letter too long.
  EXPECT_EQ(table.rowOf("/m/a/"), -1);
  EXPECT_EQ(table.rowOf("/m/a/b/y.mp"), -1);
  EXPECT_EQ(table.rowOf("/m/a/b/y.mp3x"), -1);
}

TEST(SearchText, FoldsCaseAndLatinAccents) {
  // Some letters fold to two, as ß to ss and þ to th, so the folded text can differ in length from
  // the original. The signs × and ÷ sit among the accented Latin letters in Unicode but are no
  // letters and stay, and Greek keeps even its capitals.
  const std::pair<const char*, const char*> cases[] = {
      {"ABC xyz", "abc xyz"},
      {"ÀÁÂÃÄÅàáâãäå", "aaaaaaaaaaaa"},
      {"Ææ Çç Ðð Ññ Øø Þþ ß ÿ", "aeae cc dd nn oo thth ss y"},
      {"Ąą Ćč Đđ Ęě Ğğ İı Łł Ńň Őő Œœ Řř Šş Ťţ Ůű Źżž ſ",
       "aa cc dd ee gg ii ll nn oo oeoe rr ss tt uu zzz s"},
      {"× ÷", "× ÷"},
      {"Ζήτα ☃", "Ζήτα ☃"},
      {"\xC3", "\xC3"},  // a cut sequence stays as it is
  };
  for (const auto& [text, folded] : cases) EXPECT_EQ(FoldedForSearch(text), folded) << text;
}

}  // namespace
}  // namespace music_library
