// The library's background analysis in child processes.
#include "music_library/tempo_analysis.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <thread>
#include <utility>

namespace music_library {
namespace {

// Tracks a child is given at once: its command line stays well within the system's limit.
constexpr std::size_t ShareSize = 200;
constexpr int LowestPriority = 19;

}  // namespace

AnalysisChild SpawnAnalysis(const std::string& program, const std::vector<std::string>& paths) {
  std::vector<std::string> words = {program, "analyse"};
  words.insert(words.end(), paths.begin(), paths.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::array<int, 2> pipeEnds{};
  if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe after a fork in a program with threads, up to the exec.
    ::setpriority(PRIO_PROCESS, 0, LowestPriority);
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing >= 0) ::dup2(nothing, STDERR_FILENO);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  if (pid < 0) {
    ::close(pipeEnds[0]);
    return {};
  }
  ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
  return {pid, pipeEnds[0]};
}

std::string AnalysisProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "";
  for (const std::filesystem::path& candidate :
       {self.parent_path() / "corvane-songs",
        self.parent_path().parent_path().parent_path() / "tools/songs/corvane-songs"}) {
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return "";
}

BackgroundAnalysis::BackgroundAnalysis(std::string program)
    : program_(std::move(program)), slots_(std::max(1U, std::thread::hardware_concurrency()) - 1) {
  slots_ = std::max<std::size_t>(slots_, 1);
}

BackgroundAnalysis::~BackgroundAnalysis() {
  for (const AnalysisChild& child : children_) {
    ::kill(child.pid, SIGTERM);
    ::close(child.output);
    ::waitpid(child.pid, nullptr, 0);
  }
}

void BackgroundAnalysis::Analyse(std::vector<std::string> paths) {
  if (program_.empty() || paths.empty()) return;
  if (!running()) {
    done_ = 0;
    total_ = 0;
  }
  total_ += paths.size();
  waiting_.insert(waiting_.end(), std::make_move_iterator(paths.begin()),
                  std::make_move_iterator(paths.end()));
  startShares();
}

void BackgroundAnalysis::startShares() {
  while (children_.size() < slots_ && !waiting_.empty()) {
    const std::size_t count = std::min(ShareSize, waiting_.size());
    std::vector<std::string> share(waiting_.begin(), waiting_.begin() + static_cast<long>(count));
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<long>(count));
    const AnalysisChild child = SpawnAnalysis(program_, share);
    if (child.pid < 0) {
      done_ += count;  // passed over: a later start tries again
      continue;
    }
    children_.push_back(child);
  }
}

bool BackgroundAnalysis::readFrom(const AnalysisChild& child) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = ::read(child.output, buffer.data(), buffer.size());
    if (got > 0) {
      done_ += static_cast<std::size_t>(std::count(buffer.begin(), buffer.begin() + got, '\n'));
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    return false;  // the child closed its output: it ended
  }
}

bool BackgroundAnalysis::Poll() {
  bool shareEnded = false;
  for (auto it = children_.begin(); it != children_.end();) {
    if (readFrom(*it)) {
      ++it;
      continue;
    }
    ::close(it->output);
    ::waitpid(it->pid, nullptr, 0);
    it = children_.erase(it);
    shareEnded = true;
  }
  startShares();
  done_ = std::min(done_, total_);
  return shareEnded;
}

}  // namespace music_library
