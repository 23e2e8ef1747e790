// A track's tags and its song key: for each kind of tag, the key is the one the console gives
// the title it builds from what mpv shows for the same file.
#include "music_library/track_tags.h"

#include <gtest/gtest.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

#include "base/text_encoding.h"
#include "library/title_key.h"
#include "mpris/requests.h"
#include "music_library/library_files.h"
#include "music_library/song_key.h"
#include "player/player_link.h"

namespace music_library {
namespace {

using music_library_test::MakeTone;
using music_library_test::TempFolder;

// A missing artist or title leaves its key out altogether instead of storing an empty value. The
// album is set for each tagged file, though only AlbumIsRead looks at it.
TagLib::PropertyMap tagsOf(const std::vector<std::string>& artists, const std::string& title) {
  TagLib::PropertyMap tags;
  TagLib::StringList names;
  // The encoding is named because TagLib takes a plain string as Latin-1 by default, which would
  // garble the accented letters.
  for (const std::string& artist : artists)
    names.append(TagLib::String(artist, TagLib::String::UTF8));
  if (!names.isEmpty()) tags.insert("ARTIST", names);
  if (!title.empty()) tags.insert("TITLE", TagLib::String(title, TagLib::String::UTF8));
  tags.insert("ALBUM", TagLib::String("Nächte", TagLib::String::UTF8));
  return tags;
}

using Tagger = std::function<void(const std::string& path, const TagLib::PropertyMap& tags)>;

void id3v1(const std::string& path, const TagLib::PropertyMap& tags) {
  TagLib::MPEG::File file(path.c_str());
  // True creates the tag if the file has none. StripOthers then removes other kinds of tag, so
  // that the reader cannot take its values from one of those.
  file.ID3v1Tag(true)->setProperties(tags);
  file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripOthers);
}

Tagger id3v2(int version) {
  // The version is captured by value, as the returned function is kept in the case table and
  // called long after this one has returned.
  return [version](const std::string& path, const TagLib::PropertyMap& tags) {
    TagLib::MPEG::File file(path.c_str());
    file.ID3v2Tag(true)->setProperties(tags);
    file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
              TagLib::ID3v2::Version(version));
  };
}

// Both tags, the ID3v1 one with another title, which the ID3v2 one wins over.
void id3v1AndV2(const std::string& path, const TagLib::PropertyMap& tags) {
  TagLib::MPEG::File file(path.c_str());
  file.ID3v2Tag(true)->setProperties(tags);
  file.ID3v1Tag(true)->setTitle("Old Title");
  file.save(TagLib::MPEG::File::AllTags, TagLib::File::StripOthers, TagLib::ID3v2::v4);
}

void flac(const std::string& path, const TagLib::PropertyMap& tags) {
  TagLib::FLAC::File file(path.c_str());
  file.xiphComment(true)->setProperties(tags);
  file.save();
}

void ogg(const std::string& path, const TagLib::PropertyMap& tags) {
  TagLib::Ogg::Vorbis::File file(path.c_str());
  file.tag()->setProperties(tags);
  file.save();
}

// Leaves the tone as it was made, for the cases whose title must come from the file name.
void untagged(const std::string&, const TagLib::PropertyMap&) {}

struct TagCase {
  const char* name;
  // The extension matters: it has to suit the tagger, and without a title tag the whole name
  // becomes the title.
  const char* file;
  Tagger tagger;
  std::vector<std::string> artists;
  std::string title;
  std::string key;  // the song key, in UTF-8
};

// The title mpv gives the file (xesam:title, from its title tag or its name) and its artist
// (xesam:artist), through the console's own window title as it reads it into its buffer.
std::string keyFromMpv(const std::string& path) {
  // Without its configuration mpv ignores the user's settings, and it prints only the playing
  // message. The colon after Artist makes a missing artist empty instead of an error text. The
  // path is quoted because a name may hold spaces, as "Plain Name.wav" does.
  const std::string command =
      "mpv --no-config --ao=null --vo=null --end=0.05 --msg-level=all=no,term-msg=info "
      "'--term-playing-msg=${metadata/by-key/Artist:}|||${media-title}' '" +
      path + "' 2>&1";
  // pclose runs on each way out, closing the pipe and waiting for mpv to end.
  const std::unique_ptr<FILE, int (*)(FILE*)> mpv(::popen(command.c_str(), "r"), ::pclose);
  std::string shown;
  std::array<char, 512> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), mpv.get()) != nullptr) shown += buffer.data();
  while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  const std::size_t split = shown.find("|||");
  // Without the separator, mpv's own output takes the place of the key, so the failed comparison
  // shows what went wrong.
  if (split == std::string::npos) return "mpv showed: " + shown;
  std::string title =
      mpris::windowTitle(1, mpris::songTitle(shown.substr(0, split), shown.substr(split + 3)));
  // Zeroed first, since copy writes no terminator: the last byte stays 0 and ends a title that was
  // cut.
  char read[player::TitleBufferSize] = {};
  title.copy(read, sizeof read - 1);
  return library::TitleKey(read);
}

class TrackTagsTest : public ::testing::TestWithParam<TagCase> {};

TEST_P(TrackTagsTest, KeyIsTheOneTheConsoleGivesWhatMpvShows) {
  const TagCase& tagCase = GetParam();
  const TempFolder folder;
  const std::string path = folder / tagCase.file;
  MakeTone(path);
  tagCase.tagger(path, tagsOf(tagCase.artists, tagCase.title));

  const TrackTags tags = ReadTags(path);
  // The table holds UTF-8 but the key is in Windows-1252, hence the conversion. This check fixes
  // the key itself; the next one would still pass if both sides changed alike.
  EXPECT_EQ(SongKey(tags), base::windows1252FromUtf8(tagCase.key));
  EXPECT_EQ(SongKey(tags), keyFromMpv(path));
  // The tone lasts about half a second; the margin allows for the padding lossy formats add.
  EXPECT_NEAR(tags.lengthMs, 500, 60);
}

// Hyphens become en dashes in the key, and a letter outside the code page becomes one question
// mark, so "Ζήτα" gives four. Several artists are joined with semicolons in FLAC and Ogg, while
// ID3v2 yields only the first. Only LongTitle's key lacks the closing space, as its text is cut
// before the end.
const TagCase TagCases[] = {
    // mpv shows an ID3v1 tag's Latin-1 letters as U+FFFD, which the code page lacks
    {"Id3v1Latin1", "a.mp3", id3v1, {"Café Olé"}, "Señor", " Caf? Ol? – Se?or "},
    {"Id3v1Ascii", "a.mp3", id3v1, {"Plain"}, "Old School", " Plain – Old School "},
    {"Id3v23", "a.mp3", id3v2(3), {"Åsa"}, "Über-Nacht", " Åsa – Über–Nacht "},
    {"Id3v24TwoArtists", "a.mp3", id3v2(4), {"Alpha", "Beta"}, "Two", " Alpha – Two "},
    {"Id3v24OutsideTheCodePage", "a.mp3", id3v2(4), {"Ζήτα"}, "Ω", " ???? – ? "},
    {"Id3v1AndV2", "a.mp3", id3v1AndV2, {"New"}, "New Title", " New – New Title "},
    {"FlacTwoArtists", "a.flac", flac, {"Alpha", "Beta"}, "Song-One", " Alpha;Beta – Song–One "},
    {"FlacNoArtist", "a.flac", flac, {}, "Alone", " Alone "},
    {"OggOneArtist", "a.ogg", ogg, {"Ögon"}, "Öl", " Ögon – Öl "},
    {"OggThreeArtists", "a.ogg", ogg, {"A", "B", "C"}, "T", " A;B;C – T "},
    // the console reads 39 characters of the title: "1. Artist – " and 27 of the song
    {"LongTitle",
     "a.flac",
     flac,
     {"Artist"},
     "A title longer than a window's text",
     " Artist – A title longer than a windo"},
    {"WavUntagged", "Plain Name.wav", untagged, {}, "", " Plain Name.wav "},
    {"Mp3Untagged", "dj-set.mp3", untagged, {}, "", " dj–set.mp3 "},
};

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Tags, TrackTagsTest, ::testing::ValuesIn(TagCases),
                         [](const auto& tagCase) { return std::string(tagCase.param.name); });

TEST(TrackTags, AFileTagLibCannotReadShowsItsName) {
  const TempFolder folder;
  const std::string path = folder / "broken.mp3";
  music_library_test::WriteText(path, "not a track at all");
  const TrackTags tags = ReadTags(path);
  // An unreadable file is still a usable track: its full name with the extension stands as title,
  // and the length is 0.
  EXPECT_EQ(tags.title, "broken.mp3");
  EXPECT_EQ(tags.artist, "");
  EXPECT_EQ(tags.lengthMs, 0);
}

TEST(TrackTags, AlbumIsRead) {
  const TempFolder folder;
  const std::string path = folder / "a.flac";
  MakeTone(path);
  flac(path, tagsOf({"X"}, "Y"));
  // Compared without conversion: the tags come back in UTF-8, and only the song key uses the code
  // page.
  EXPECT_EQ(ReadTags(path).album, "Nächte");
}

}  // namespace
}  // namespace music_library
