// The shell's open: the program gets the target as one argument, untouched by any shell, and
// runs detached from the console.
#include "posix/shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "posix/temp_folder.h"

namespace posix_test {
namespace {

// A stand-in for xdg-open that reports its argument count, its first argument, whether it
// holds the descriptor `watched` and its parent through a FIFO the test reads.
class RecordingOpener {
 public:
  explicit RecordingOpener(int watched) {
    EXPECT_EQ(::mkfifo(fifo().c_str(), 0600), 0);
    std::ofstream script(program());
    script << "#!/bin/sh\n"
           << "if [ -e /proc/$$/fd/" << watched << " ]; then held=held; else held=none; fi\n"
           << "printf '%s\\n%s\\n%s\\n%s\\n' \"$#\" \"$1\" \"$held\" \"$PPID\" > '" << fifo()
           << "'\n";
    script.close();
    std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
  }

  std::string program() const { return folder_ / "opener"; }
  std::string fifo() const { return folder_ / "answers"; }
  const TempFolder& folder() const { return folder_; }

  // What the opener wrote; empty when nothing came within ten seconds.
  std::string answer() const {
    const int reader = ::open(fifo().c_str(), O_RDONLY | O_NONBLOCK);
    std::string text;
    pollfd wait{reader, POLLIN, 0};
    while (::poll(&wait, 1, 10'000) > 0) {
      char buffer[256];
      const ssize_t got = ::read(reader, buffer, sizeof buffer);
      if (got <= 0) break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(reader);
    return text;
  }

 private:
  TempFolder folder_;
};

TEST(ShellTest, PassesTheTargetAsOneArgumentAndRunsDetached) {
  // A file of the console's, open without close-on-exec, must not reach the opener.
  const int consoleFile = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(consoleFile, 3);
  RecordingOpener opener(consoleFile);
  posix::Shell shell(opener.program());
  const std::string marker = opener.folder() / "injected";
  const std::string target = "http://example.org/a b?x=1&y=2; touch " + marker + " $(touch " +
                             marker + ") 'q' \"d\" `touch " + marker + "`";

  // The opener blocks on the FIFO until the test reads it: open returns first only because
  // it does not wait for the opener.
  shell.open(target);
  const std::string answer = opener.answer();

  EXPECT_EQ(answer.substr(0, answer.find('\n')), "1");
  EXPECT_NE(answer.find("\n" + target + "\nnone\n"), std::string::npos) << answer;
  const std::string parent = answer.substr(answer.rfind('\n', answer.size() - 2) + 1);
  EXPECT_NE(std::stoi(parent), ::getpid()) << "the opener is the console's own child";
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the target went through a shell";
  ::close(consoleFile);
}

TEST(ShellTest, AMissingProgramIsNotReportedAndLeavesNoChildBehind) {
  TempFolder folder;
  posix::Shell shell(folder / "no-such-opener");
  shell.open("mailto:someone@example.org");
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace posix_test
