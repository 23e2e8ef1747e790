// The shell's open: fork twice so the opener belongs to no one, then exec it with the target.
#include "posix/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace posix {
namespace {

// The opener gets /dev/null for its standard streams and none of the console's other files.
void detachFiles() {
  const int nothing = ::open("/dev/null", O_RDWR);
  if (nothing >= 0) {
    for (int stream = 0; stream <= 2; ++stream) ::dup2(nothing, stream);
  }
  ::close_range(3, ~0u, 0);
}

}  // namespace

Shell::Shell(std::string program) : program_(std::move(program)) {}

void Shell::open(const std::string& target) {
  // Everything the children need is ready before the fork: after it, in a process that may
  // run threads, they only make system calls.
  std::string program = program_;
  std::string argument = target;
  char* const arguments[] = {program.data(), argument.data(), nullptr};
  const pid_t middle = ::fork();
  if (middle < 0) return;
  if (middle == 0) {
    ::setsid();
    if (::fork() == 0) {
      detachFiles();
      ::execvp(arguments[0], arguments);
      ::_exit(127);
    }
    ::_exit(0);
  }
  // The middle child ends at once; its child, the opener, is then adopted by init.
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace posix
