// The tempo column: the song file's BPM under a track's song key wins over the tempo detected
// before, which is folded into the range and kept only for the same version of the file; a
// track the cache holds as having no tempo has none.
#include "music_library/track_tempos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "library/song_file.h"
#include "music_library/library_files.h"
#include "music_library/song_key.h"
#include "posix/file_system.h"

namespace music_library {
namespace {

using music_library_test::TempFolder;
using music_library_test::WriteText;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

Track trackOf(const std::string& path, const std::string& artist, const std::string& title) {
  const analysis::TrackStamp stamp = analysis::StampOf(path).value();
  return Track{path, static_cast<std::int64_t>(stamp.size), stamp.modifiedNs,
               TrackTags{artist, title, "", 1000}};
}

TEST(TrackTempos, TheSongFileFirstThenTheCacheForTheSameFile) {
  const TempFolder folder;
  for (const char* name : {"stored.flac", "detected.flac", "changed.flac", "none.flac"})
    WriteText(folder / name, name);
  std::vector<Track> tracks = {
      trackOf(folder / "stored.flac", "Kraftwerk", "Autobahn"),
      trackOf(folder / "detected.flac", "", "Detected"),
      trackOf(folder / "changed.flac", "", "Changed"),
      trackOf(folder / "none.flac", "", "None"),
  };
  posix::FileSystem files;
  const std::string songFile = folder / "Songs.CVN";
  library::SongRecord record;
  record.setTitle(SongKey(tracks[0].tags));
  record.bpm = 128.25F;
  library::SongFile songs(files, songFile);
  songs.EnsureExists();
  songs.InsertSong(record);

  std::ostringstream errors;
  const analysis::TempoCache cache(folder / "tempos", errors);
  cache.store(*analysis::StampOf(tracks[0].path), {99, "", {}});     // the song file wins
  cache.store(*analysis::StampOf(tracks[1].path), {61.75, "", {}});  // folded into 70-180
  cache.store(*analysis::StampOf(tracks[2].path), {140, "", {}});
  cache.store(*analysis::StampOf(tracks[3].path), {std::nullopt, "no beat", {}});
  WriteText(tracks[2].path, "changed since it was analysed");
  tracks[2] = trackOf(tracks[2].path, "", "Changed");  // as the rescan reads it again

  std::vector<std::string> said;
  const auto tempos = TrackTempos({&tracks[0], &tracks[1], &tracks[2], &tracks[3]}, files,
                                  {songFile, folder / "tempos", {70, 180}},
                                  [&said](const std::string& line) { said.push_back(line); });
  EXPECT_THAT(tempos,
              UnorderedElementsAre(Pair(tracks[0].path, 128.25F), Pair(tracks[1].path, 123.5F)));
  EXPECT_THAT(said, IsEmpty());
}

TEST(TrackTempos, NoSongFileAndNoCacheGiveNoneAndSayNothing) {
  const TempFolder folder;
  WriteText(folder / "a.mp3", "a");
  posix::FileSystem files;
  std::vector<std::string> said;
  const Track track = trackOf(folder / "a.mp3", "", "A");
  const auto tempos = TrackTempos({&track}, files, {folder / "Songs.CVN", folder / "tempos", {}},
                                  [&said](const std::string& line) { said.push_back(line); });
  EXPECT_THAT(tempos, IsEmpty());
  EXPECT_THAT(said, IsEmpty());
}

}  // namespace
}  // namespace music_library
