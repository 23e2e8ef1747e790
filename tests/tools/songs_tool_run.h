// corvane-songs run as a program by the tests, on files in a folder of their own.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "record/song_record.h"

namespace songs_test {

constexpr uid_t Nobody = 65534;
// A second user without privileges, whose files the user nobody may not change.
constexpr uid_t Daemon = 1;
// No run of the tool takes this long: it is ended then, so a run that hangs fails the test.
constexpr unsigned SafetyNetSeconds = 60;

struct Ran {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string drained(int descriptor) {
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return text;
}

// A copy of corvane-songs that the user nobody can reach: the build may lie in a folder that
// other users cannot enter (root's home, a private temporary folder). Made once, removed at
// the end.
class ToolForEveryone {
 public:
  ToolForEveryone() {
    std::string pattern = ::testing::TempDir() + "songs_tool_copy_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    const std::string copy = folder_ + "/corvane-songs";
    std::error_code error;
    std::filesystem::copy_file(CORVANE_SONGS_TOOL, copy, error);
    if (error || ::chmod(folder_.c_str(), 0755) != 0 || ::chmod(copy.c_str(), 0755) != 0) return;
    path_ = copy;
  }
  ~ToolForEveryone() {
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }
  // Empty when no copy could be made.
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

inline const std::string& toolForNobody() {
  static const ToolForEveryone tool;
  return tool.path();
}

// Starts corvane-songs with these arguments, as the user `user` (with that user's ID as its
// group) when this process is root and is not that user; its output goes to the descriptors
// given, or nowhere. With `fileSizeLimit`, as under `ulimit -f`, a file may grow to that many
// bytes.
inline pid_t startAs(uid_t user, const std::vector<std::string>& arguments, int out, int err,
                     std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  const bool dropsRoot = user != ::geteuid() && ::geteuid() == 0;
  const std::string tool = dropsRoot ? toolForNobody() : std::string(CORVANE_SONGS_TOOL);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int nowhere = ::open("/dev/null", O_WRONLY);
  ::dup2(out >= 0 ? out : nowhere, 1);
  ::dup2(err >= 0 ? err : nowhere, 2);
  if (fileSizeLimit) {
    const rlimit limit{*fileSizeLimit, *fileSizeLimit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
  }
  ::alarm(SafetyNetSeconds);
  if (dropsRoot && (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)) {
    ::_exit(126);
  }
  std::vector<char*> argv{const_cast<char*>(tool.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// As startAs, as the user nobody when `asNobody`.
inline pid_t start(const std::vector<std::string>& arguments, int out, int err, bool asNobody,
                   std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  return startAs(asNobody ? Nobody : ::geteuid(), arguments, out, err, fileSizeLimit);
}

inline int exitCodeOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline Ran runAs(uid_t user, const std::vector<std::string>& arguments,
                 std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  int out[2];
  int err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t pid = startAs(user, arguments, out[1], err[1], fileSizeLimit);
  ::close(out[1]);
  ::close(err[1]);
  Ran result;
  // Small outputs: the pipes hold them while the other is read.
  result.out = drained(out[0]);
  result.err = drained(err[0]);
  result.exitCode = exitCodeOf(pid);
  return result;
}

inline Ran run(const std::vector<std::string>& arguments, bool asNobody = false,
               std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  return runAs(asNobody ? Nobody : ::geteuid(), arguments, fileSizeLimit);
}

inline library::RecordBytes recordOf(const std::string& title) {
  library::SongRecord record;
  record.setTitle(title);
  record.bpm = 120.0f;
  return library::encodeRecord(record);
}

using Bytes = std::vector<std::uint8_t>;

inline Bytes fileOf(const std::vector<std::string>& titles) {
  Bytes bytes;
  for (const std::string& title : titles) {
    const library::RecordBytes record = recordOf(title);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

class SongsToolFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "songs_tool_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = std::filesystem::canonical(pattern).string();
    path_ = folder_ + "/Songs.CVN";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  void put(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  Bytes contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  std::string folder_;
  std::string path_;
};

}  // namespace songs_test
