// The checks a file of the program's own gets by name alone: a folder kept for the user's own
// files, and the whole-file read and write.
#include "posix/checked_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "base/errors.h"
#include "temp_folder.h"

namespace posix_test {
namespace {

std::string folderRefusal(const std::string& folder) {
  try {
    posix::checkOwnFolder(folder, "the music library");
  } catch (const base::IoError& error) {
    return error.what();
  }
  return "";
}

struct FolderCase {
  const char* name;
  // Makes the folder to check under `base`; answers its path.
  std::function<std::string(const std::string& base)> make;
  // What the refusal says; empty: the folder is taken.
  const char* refusal;
};

std::string madeFolder(const std::string& path, mode_t mode) {
  EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
  EXPECT_EQ(::chmod(path.c_str(), mode), 0);
  return path;
}

const FolderCase FolderCases[] = {
    {"Private", [](const std::string& base) { return madeFolder(base + "/own", 0700); }, ""},
    {"ReadableByOthers", [](const std::string& base) { return madeFolder(base + "/own", 0755); },
     ""},
    {"GroupWritable", [](const std::string& base) { return madeFolder(base + "/own", 0770); },
     "other users may write it"},
    {"Shared", [](const std::string& base) { return madeFolder(base + "/own", 01777); },
     "other users may write it"},
    {"Link",
     [](const std::string& base) {
       madeFolder(base + "/real", 0700);
       EXPECT_EQ(::symlink((base + "/real").c_str(), (base + "/own").c_str()), 0);
       return base + "/own";
     },
     "it is a symbolic link"},
    {"File",
     [](const std::string& base) {
       std::ofstream(base + "/own") << "x";
       return base + "/own";
     },
     "it is not a folder"},
    {"Missing", [](const std::string& base) { return base + "/own"; }, "No such file or directory"},
};

class OwnFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(OwnFolderTest, IsTakenOnlyWhenNoOtherUserMayPutAFileThere) {
  TempFolder base;
  const std::string folder = GetParam().make(base.path());
  const std::string refusal = folderRefusal(folder);
  if (*GetParam().refusal == '\0') {
    EXPECT_EQ(refusal, "");
  } else {
    EXPECT_NE(refusal.find("cannot keep the music library in " + folder + ": "), std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find(GetParam().refusal), std::string::npos) << refusal;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, OwnFolderTest, ::testing::ValuesIn(FolderCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(OwnFolder, AnotherUsersFolderIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to the user nobody";
  TempFolder base;
  const std::string folder = madeFolder(base / "own", 0700);
  ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
  EXPECT_NE(folderRefusal(folder).find("it belongs to user 65534"), std::string::npos);
}

// The whole-file actions by name: the new text replaces the old one where a link leads, and a
// file over the limit is refused before it is read.
TEST(WholeFile, IsWrittenWhereALinkLeadsAndReadWithinItsLimit) {
  TempFolder folder;
  std::ofstream(folder / "real") << "old";
  ASSERT_EQ(::symlink((folder / "real").c_str(), (folder / "cache").c_str()), 0);
  posix::replaceWholeFile(folder / "cache", "new text");
  struct stat status {};
  ASSERT_EQ(::lstat((folder / "cache").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  EXPECT_EQ(posix::readWholeFile(folder / "cache", 8, "the tempo cache"), "new text");
  try {
    posix::readWholeFile(folder / "cache", 7, "the tempo cache");
    ADD_FAILURE() << "read past the limit";
  } catch (const base::IoError& error) {
    EXPECT_NE(std::string(error.what()).find("as the tempo cache: it holds 8 bytes"),
              std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace posix_test
