// The walk through the music folders: track files by extension under their absolute paths,
// links followed once, folders that cannot be read passed over with a line.
#include "music_library/folder_scan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "music_library/library_files.h"

namespace music_library {
namespace {

using music_library_test::TempFolder;
using music_library_test::WriteText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// While it lives, the process reads folders as their modes say, root too: the capabilities that
// pass over the modes are out of its effective set (and back at the end).
class ModesHold {
 public:
  // The header's pid of 0 names the calling thread, so the capabilities are read and changed for
  // that thread.
  ModesHold() {
    ::syscall(SYS_capget, &header_, saved_.data());
    auto lowered = saved_;
    // Each 32-bit word holds 32 capabilities. CAP_DAC_READ_SEARCH is 2, so it is bit 2 % 32 = 2 of
    // word 2 / 32 = 0.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
      lowered[capability / 32].effective &= ~(1U << (capability % 32));
    ::syscall(SYS_capset, &header_, lowered.data());
  }
  // The kernel allows this because only the effective set was lowered: the permitted set still
  // holds both capabilities.
  ~ModesHold() { ::syscall(SYS_capset, &header_, saved_.data()); }
  ModesHold(const ModesHold&) = delete;
  ModesHold& operator=(const ModesHold&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  // Version 3 of the call fills two words per set, so a single struct here would be written past
  // its end.
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> saved_{};
};

struct Scanned {
  std::vector<std::string> names;  // relative to the folder, sorted
  std::vector<std::string> said;
};

Scanned scan(const TempFolder& folder, const std::vector<std::string>& folders) {
  Scanned scanned;
  const std::atomic<bool> stop = false;
  for (const FoundFile& file : ScanFolders(
           folders, [&](const std::string& line) { scanned.said.push_back(line); }, stop)) {
    // The path is made relative by its text alone, without asking the disk, so a file reached
    // through a link keeps the link's name, as in "linked/far.flac".
    scanned.names.push_back(
        std::filesystem::path(file.path).lexically_relative(folder.path()).string());
  }
  // The tests compare in order, and this makes them independent of the order of the walk. Capitals
  // sort before small letters, so "a/TWO.FLAC" comes before "a/b/c/five.oga".
  std::sort(scanned.names.begin(), scanned.names.end());
  return scanned;
}

TEST(FolderScan, TakesTrackFilesOfEveryDepthByTheirExtension) {
  const TempFolder folder;
  std::filesystem::create_directories(folder.path() / "a/b/c");
  // The last four must be left out: two have other extensions, "a/mp3" has no dot, and ".mp3x"
  // only begins like a track's extension.
  for (const char* name : {"one.mp3", "a/TWO.FLAC", "a/b/three.ogg", "a/b/c/four.wav",
                           "a/b/c/five.oga", "cover.jpg", "notes.txt", "a/mp3", "a/.mp3x"}) {
    WriteText(folder / name, "x");
  }
  const Scanned scanned = scan(folder, {folder.path().string()});
  EXPECT_THAT(scanned.names, ElementsAre("a/TWO.FLAC", "a/b/c/five.oga", "a/b/c/four.wav",
                                         "a/b/three.ogg", "one.mp3"));
  EXPECT_THAT(scanned.said, IsEmpty());
}

TEST(FolderScan, FollowsLinksAndWalksALoopOnce) {
  const TempFolder folder;
  const TempFolder elsewhere;
  std::filesystem::create_directories(folder.path() / "sub");
  WriteText(folder / "sub/song.mp3", "x");
  WriteText(elsewhere / "far.flac", "x");
  std::filesystem::create_directory_symlink(folder.path(), folder.path() / "sub/loop");
  std::filesystem::create_directory_symlink(elsewhere.path(), folder.path() / "linked");
  std::filesystem::create_symlink(folder / "nowhere.mp3", folder.path() / "dangling.mp3");
  // The song can be reached three ways: as sub/song.mp3, through sub/loop back to the top, and
  // from "sub" given as a folder of its own. It must come out once. The dangling link has a
  // track's name but no file behind it, and is dropped without a line.
  const Scanned scanned = scan(folder, {folder.path().string(), folder / "sub"});
  EXPECT_THAT(scanned.names, ElementsAre("linked/far.flac", "sub/song.mp3"));
  EXPECT_THAT(scanned.said, IsEmpty());
}

TEST(FolderScan, PassesOverAFolderItCannotReadWithOneLine) {
  const TempFolder folder;
  // Without this, a run as root would read the closed folder and find hidden.mp3. Declared after
  // the folder, it ends first, so the capabilities are back when the folder is removed.
  const ModesHold modes;
  std::filesystem::create_directories(folder.path() / "closed");
  WriteText(folder / "closed/hidden.mp3", "x");
  WriteText(folder / "open.mp3", "x");
  // The folder is closed only after its file is written, since WriteText could not create a file
  // in it afterwards and would not say so.
  std::filesystem::permissions(folder.path() / "closed", std::filesystem::perms::none);
  const Scanned scanned = scan(folder, {folder.path().string()});
  EXPECT_THAT(scanned.names, ElementsAre("open.mp3"));
  ASSERT_EQ(scanned.said.size(), 1U);
  EXPECT_THAT(scanned.said[0], HasSubstr("closed: Permission denied"));
}

TEST(FolderScan, SaysAMusicFolderThatIsNotThere) {
  const TempFolder folder;
  // Unlike a dangling link met on the walk, a missing folder that was asked for by name gets a
  // line.
  const Scanned scanned = scan(folder, {folder / "missing"});
  EXPECT_THAT(scanned.names, IsEmpty());
  ASSERT_EQ(scanned.said.size(), 1U);
  EXPECT_THAT(scanned.said[0], HasSubstr("missing is not there"));
}

TEST(FolderScan, NamesTracksByTheirAbsolutePath) {
  const TempFolder folder;
  std::filesystem::create_directories(folder.path() / "sub");
  WriteText(folder / "sub/song.mp3", "x");
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  const std::atomic<bool> stop = false;
  const std::vector<FoundFile> found = ScanFolders(
      {"./sub/../sub/"}, [](const std::string&) {}, stop);
  // The working folder belongs to the whole process, so it is put back before the assertion, which
  // may return early, and before the temporary folder is removed.
  std::filesystem::current_path(was);
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].path, (folder.path() / "sub/song.mp3").string());
}

TEST(FolderScan, TrackNames) {
  for (const char* name : {"a.mp3", "a.MP3", "b.Flac", "c.ogg", "d.oga", "e.wav", "x.y.mp3"})
    EXPECT_TRUE(IsTrackName(name)) << name;
  // Only what follows the last dot counts: "x.y.mp3" above is a track, "a.mp3.part" is not.
  for (const char* name : {"mp3", "a.mp4", "a.mp3.part", "a.", "a.m3u", ".flacx"})
    EXPECT_FALSE(IsTrackName(name)) << name;
}

}  // namespace
}  // namespace music_library
