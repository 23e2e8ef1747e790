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
#include <regex>
#include <utility>

#include "base/errors.h"
#include "tempo/bpm_values.h"

namespace music_library {
namespace {

// Tracks a child is given at once: its command line stays well within the system's limit.
constexpr std::size_t ShareSize = 200;
// The highest nice value on Linux, so the analysis yields the processor to the console.
constexpr int LowestPriority = 19;

}  // namespace

AnalysisChild SpawnAnalysis(const std::string& program, const std::vector<std::string>& paths) {
  // The arguments are built before the fork, since allocating memory in the child could hang on a
  // lock another thread held. `words` must not grow once argv points into its strings.
  std::vector<std::string> words = {program, "analyse"};
  words.insert(words.end(), paths.begin(), paths.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::array<int, 2> pipeEnds{};
  // Close-on-exec keeps both ends out of other programs started meanwhile; the copy dup2 puts on
  // standard output lacks the flag and so survives the exec.
  if (::pipe2(pipeEnds.data(), O_CLOEXEC) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe after a fork in a program with threads, up to the exec.
    ::setpgid(0, 0);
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
  ::setpgid(pid, pid);  // at once, so that an end right after the start reaches the group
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

BackgroundAnalysis::BackgroundAnalysis(std::string program) : program_(std::move(program)) {}

// The negative pid signals the child's whole group, and with it the analyses it runs. The wait
// then reaps the child, so that no zombie is left.
BackgroundAnalysis::~BackgroundAnalysis() {
  if (!child_) return;
  ::kill(-child_->child.pid, SIGTERM);
  ::close(child_->child.output);
  ::waitpid(child_->child.pid, nullptr, 0);
}

// During a run the child and the counts carry on, and only the source of the next shares is
// replaced; otherwise the counts start again from zero.
void BackgroundAnalysis::Analyse(std::size_t total, NextShare nextShare) {
  if (program_.empty() || total == 0) return;
  if (!running()) {
    done_ = 0;
    total_ = 0;
  }
  total_ += total;
  nextShare_ = std::move(nextShare);
  startShare();
}

void BackgroundAnalysis::startShare() {
  // Loops only past shares whose child could not be started; it ends with a child running or with
  // nothing left to give.
  while (!child_ && nextShare_) {
    const std::vector<std::string> share = nextShare_(ShareSize);
    if (share.empty()) {
      nextShare_ = nullptr;
      return;
    }
    const AnalysisChild child = SpawnAnalysis(program_, share);
    if (child.pid < 0) {
      done_ += share.size();  // passed over: a later start tries again
      continue;
    }
    child_ = Running{child, {}};
  }
}

bool BackgroundAnalysis::readFrom(Running& running, std::unordered_map<std::string, float>& found) {
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t got = ::read(running.child.output, buffer.data(), buffer.size());
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (got <= 0) return false;  // the child closed its output: it ended
    // A read may end inside a line: "a.flac  BP" waits in partLine until "M 120.000" and its line
    // break arrive.
    running.partLine.append(buffer.data(), static_cast<std::size_t>(got));
    for (std::size_t end; (end = running.partLine.find('\n')) != std::string::npos;) {
      const std::string line = running.partLine.substr(0, end);
      running.partLine.erase(0, end + 1);
      if (IsSectionLine(line)) continue;
      // Counts the tracks without a tempo too, so that the progress reaches the total.
      ++done_;
      std::string path;
      if (const std::optional<float> bpm = TempoOfLine(line, path)) found[path] = *bpm;
    }
  }
}

std::unordered_map<std::string, float> BackgroundAnalysis::Poll() {
  std::unordered_map<std::string, float> found;
  if (child_ && !readFrom(*child_, found)) {
    ::close(child_->child.output);
    ::waitpid(child_->child.pid, nullptr, 0);
    child_.reset();
  }
  // Starts a share only when no child is left, so one runs at a time.
  startShare();
  done_ = std::min(done_, total_);
  return found;
}

bool IsSectionLine(const std::string& line) {
  // The end anchor matters: a path that merely contains such words is not taken for a section.
  static const std::regex Section(R"(  section [0-9]+ from [0-9]+\.[0-9]+ s  BPM [0-9]+\.[0-9]+$)");
  return std::regex_search(line, Section);
}

std::optional<float> TempoOfLine(const std::string& line, std::string& path) {
  if (IsSectionLine(line)) return std::nullopt;
  constexpr std::string_view Marker = "  BPM ";
  // The last marker counts, as the path itself may contain "  BPM ". "/m/a.flac  BPM 123.500"
  // gives the path "/m/a.flac" and 123.5.
  const std::size_t at = line.rfind(Marker);
  if (at == std::string::npos) return std::nullopt;
  path = line.substr(0, at);
  try {
    // The child prints a point whatever decimal separator the console shows. `path` is already set
    // when this fails, so callers may use it only with a tempo.
    return tempo::TypedBpm(std::string_view(line).substr(at + Marker.size()), '.');
  } catch (const base::ConversionError&) {
    return std::nullopt;
  }
}

}  // namespace music_library
