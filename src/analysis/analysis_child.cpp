// The analysis in a child process, read through a pipe.
#include "analysis/analysis_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>
#include <system_error>

#include "analysis/analysis_lines.h"
#include "analysis/track_file.h"

namespace analysis {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double LimitSPerMinute = 2;
constexpr int LowPriority = 10;
// How often a child's reader looks at the stop request and the time limit.
constexpr int PollMs = 50;
constexpr int EndingPollMs = 1;
constexpr int CannotRun = 127;

std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

// The child: the pipe as its standard output, nothing as its input and error streams.
pid_t started(const ChildOptions& options, const std::string& path, int output) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (options.lowPriority) ::setpriority(PRIO_PROCESS, 0, LowPriority);
  const int nothing = ::open("/dev/null", O_RDWR);
  ::dup2(nothing, STDIN_FILENO);
  ::dup2(nothing, STDERR_FILENO);
  ::dup2(output, STDOUT_FILENO);
  std::array<char*, 3> arguments = {const_cast<char*>(options.program.c_str()),
                                    const_cast<char*>(path.c_str()), nullptr};
  ::execv(options.program.c_str(), arguments.data());
  ::_exit(CannotRun);
}

// Why a child that ended without an analysis gave none.
std::string endingOf(int status, const std::string& program) {
  if (WIFSIGNALED(status))
    return std::string("the analysis ended on signal ") + std::to_string(WTERMSIG(status)) + " (" +
           ::strsignal(WTERMSIG(status)) + ")";
  if (WIFEXITED(status) && WEXITSTATUS(status) == CannotRun)
    return "the analysis program " + program + " cannot be run";
  return "the analysis ended without a result";
}

// A child's lines as they come, with the time it may take.
class ChildReader {
 public:
  ChildReader(int input, double baseLimitS)
      : input_(input), baseLimitS_(baseLimitS), start_(Clock::now()) {}

  // Reads what is there, waiting at most PollMs; false once the pipe is closed.
  bool readSome() {
    pollfd waiting{input_, POLLIN, 0};
    if (::poll(&waiting, 1, PollMs) <= 0) return true;
    std::array<char, 4096> bytes{};
    const ssize_t got = ::read(input_, bytes.data(), bytes.size());
    if (got < 0) return errno == EINTR || errno == EAGAIN;
    if (got == 0) return false;
    pending_.append(bytes.data(), static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      reader_.read(pending_.substr(0, end));
      pending_.erase(0, end + 1);
    }
    return true;
  }

  double limitS() const {
    return baseLimitS_ + LimitSPerMinute * reader_.length().value_or(0) / 60;
  }
  bool late() const {
    return std::chrono::duration<double>(Clock::now() - start_).count() > limitS();
  }
  const AnalysisReader& lines() const { return reader_; }

 private:
  int input_;
  double baseLimitS_;
  Clock::time_point start_;
  std::string pending_;
  AnalysisReader reader_;
};

void killNow(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// The child's status once it has ended; none while it runs.
std::optional<int> ended(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, WNOHANG) == child) return status;
  return std::nullopt;
}

std::string secondsText(double seconds) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(1) << seconds;
  return text.str();
}

}  // namespace

std::string AnalysisProgram() {
  const std::filesystem::path folder = programFolder();
  const std::array<std::filesystem::path, 2> places = {
      folder / "corvane-tempo", folder / ".." / "lib" / "corvane" / "corvane-tempo"};
  for (const std::filesystem::path& place : places) {
    if (::access(place.c_str(), X_OK) == 0) return place.lexically_normal();
  }
  return places.front();
}

Analysis AnalyseInChild(const std::string& path, const ChildOptions& options,
                        const std::stop_token& stop) {
  if (auto why = Unreadable(path)) return {std::nullopt, *why, {}};
  std::array<int, 2> pipe{};
  if (::pipe2(pipe.data(), O_CLOEXEC) != 0)
    return {std::nullopt, std::string("the analysis cannot start: ") + std::strerror(errno), {}};
  const pid_t child = started(options, path, pipe[1]);
  ::close(pipe[1]);
  if (child < 0) {
    ::close(pipe[0]);
    return {std::nullopt, std::string("the analysis cannot start: ") + std::strerror(errno), {}};
  }
  ChildReader reader(pipe[0], options.baseLimitS);
  bool open = true;
  std::optional<int> status;
  while (!status) {
    if (stop.stop_requested() || reader.late()) {
      killNow(child);
      break;
    }
    if (open) {
      open = reader.readSome();
    } else {
      // A child that closed its output is about to end, as a rule.
      ::poll(nullptr, 0, EndingPollMs);
    }
    status = ended(child);
  }
  // What it wrote before it ended; a process of its own may still hold the pipe open.
  while (open && status && !reader.late() && !stop.stop_requested()) open = reader.readSome();
  ::close(pipe[0]);
  if (stop.stop_requested()) return {std::nullopt, "", {}};
  if (!status) {
    return {std::nullopt,
            "the analysis did not finish within " + secondsText(reader.limitS()) + " s",
            {}};
  }
  if (reader.lines().done()) return reader.lines().analysis();
  return {std::nullopt, endingOf(*status, options.program), {}};
}

}  // namespace analysis
