// Start and memory of the Linux program beside a bare SDL window on the host's present path
// (bench/bare_window.cpp), the two in turn within each repetition: from each one's exec to its
// first frame presented (the line "presented Form1" of its input log), and their peak resident
// memory after ten seconds, the console's with both decks playing, the bare window's idle, with
// what is resident then. Needs a display: bench/sections/start_memory.sh gives them Xvfb.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/console/console_fixture.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto StartWait = std::chrono::seconds(20);
constexpr auto ClickWait = std::chrono::seconds(1);
constexpr int ClickTries = 10;
constexpr auto PlayingTime = std::chrono::seconds(10);
constexpr auto StopWait = std::chrono::seconds(10);

std::string contentsOf(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool holdsLine(const std::string& path, const std::string& line) {
  std::istringstream lines(contentsOf(path));
  for (std::string next; std::getline(lines, next);)
    if (next == line) return true;
  return false;
}

// What a shell command prints; empty when it fails.
std::string outputOf(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return {};
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

// A folder of its own for one run of the program: its song file, input log and trace.
class RunFolder {
 public:
  RunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane_run_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no folder for the run");
    path_ = pattern;
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  ~RunFolder() { std::filesystem::remove_all(path_); }

  std::string file(const char* name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Wakes when a file of the folder is written to.
class FolderWatch {
 public:
  explicit FolderWatch(const RunFolder& folder)
      : descriptor_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    if (descriptor_ < 0 ||
        ::inotify_add_watch(descriptor_, folder.path().c_str(), IN_MODIFY | IN_CREATE) < 0)
      throw std::runtime_error("cannot watch the run's folder");
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch() { ::close(descriptor_); }

  // Waits until the file holds the line; false when `limit` passes first.
  bool waitForLine(const std::string& path, const std::string& line, Clock::duration limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!holdsLine(path, line)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return false;
      pollfd events{descriptor_, POLLIN, 0};
      if (::poll(&events, 1, static_cast<int>(left.count())) > 0) drain();
    }
    return true;
  }

 private:
  void drain() {
    char buffer[4096];
    while (::read(descriptor_, buffer, sizeof buffer) > 0) {
    }
  }

  int descriptor_ = -1;
};

// A program of the run, started in the run's folder with an input log of its own.
class Process {
 public:
  Process(const RunFolder& folder, FolderWatch& watch, std::string program,
          std::vector<std::string> arguments, const std::string& name)
      : folder_(folder),
        watch_(watch),
        program_(std::move(program)),
        arguments_(std::move(arguments)),
        inputLog_(folder.file((name + "-input.txt").c_str())) {
    std::ofstream{inputLog_};
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { stop(); }

  // Starts the program and waits for its first frame: the time from its exec to that frame.
  Clock::duration startToFirstFrame() {
    const Clock::time_point exec = Clock::now();
    spawn();
    if (!watch_.waitForLine(inputLog_, "presented Form1", StartWait))
      throw std::runtime_error(program_ + " presented no frame");
    return Clock::now() - exec;
  }

  // A size the kernel's status of the program gives in kB, in bytes: "VmHWM" (the peak
  // resident size so far), "VmRSS", "RssFile", ...
  double statusBytes(const std::string& name) const {
    std::istringstream status(contentsOf("/proc/" + std::to_string(pid_) + "/status"));
    for (std::string field; status >> field;) {
      double kilobytes = 0;
      if (field == name + ":" && status >> kilobytes) return kilobytes * 1024;
    }
    throw std::runtime_error("no " + name + " for " + program_);
  }

  // The shared libraries the program has mapped.
  std::set<std::string> sharedLibraries() const {
    std::istringstream maps(contentsOf("/proc/" + std::to_string(pid_) + "/maps"));
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);) {
      const std::string file = line.substr(line.find_last_of(' ') + 1);
      if (file.find(".so") != std::string::npos) found.insert(file);
    }
    return found;
  }

 protected:
  FolderWatch& watch() const { return watch_; }

 private:
  void spawn() {
    std::vector<char*> arguments = {program_.data()};
    for (std::string& argument : arguments_) arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    const std::string log = "CORVANE_INPUT_LOG=" + inputLog_;
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
      if (!std::string(*variable).starts_with("CORVANE_INPUT_LOG="))
        environment.push_back(*variable);
    environment.push_back(const_cast<char*>(log.c_str()));
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int error = ::posix_spawn(&pid_, program_.c_str(), &actions, nullptr, arguments.data(),
                                    environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + program_);
  }

  // As the desktop's logout does: SIGTERM, and the console closes through its close box.
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    const Clock::time_point end = Clock::now() + StopWait;
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (Clock::now() > end) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = 0;
  }

  const RunFolder& folder_;
  FolderWatch& watch_;
  std::string program_;
  std::vector<std::string> arguments_;
  std::string inputLog_;
  pid_t pid_ = 0;
};

// The Linux program with its simulated studio of two players, tracing into the run's folder.
class Console : public Process {
 public:
  Console(const RunFolder& folder, FolderWatch& watch)
      : Process(folder, watch, CORVANE_PROGRAM, {"--trace", folder.file("trace.jsonl")}, "console"),
        trace_(folder.file("trace.jsonl")) {
    std::ofstream{trace_};
  }

  // Clicks at window coordinates of the console until the line reaches the trace.
  void clickUntilTraced(const std::string& window, ui::Point at, const std::string& line) {
    const std::string click = "xdotool mousemove --window " + window + " " + std::to_string(at.x) +
                              " " + std::to_string(at.y) + " click 1";
    for (int i = 0; i < ClickTries; ++i) {
      if (std::system(click.c_str()) == 0 && watch().waitForLine(trace_, line, ClickWait)) return;
    }
    throw std::runtime_error("no click brought " + line);
  }

 private:
  std::string trace_;
};

// What the console shows and where: its caption, its client size and both Play buttons, from
// the layout.
struct ConsoleLayout {
  std::string caption;
  int width = 0;
  int height = 0;
  ui::Point play1;
  ui::Point play2;
};

ConsoleLayout consoleLayout() {
  console_test::ConsoleSetup setup;
  setup.start = false;
  console_test::TwoDeckConsole console(std::move(setup));
  return {console.form().caption(), console.form().width(), console.form().height(),
          console_test::TwoDeckConsole::centreOf(console.form().PlayButton1),
          console_test::TwoDeckConsole::centreOf(console.form().PlayButton2)};
}

// The bare window of the console's size.
class BareWindow : public Process {
 public:
  BareWindow(const RunFolder& folder, FolderWatch& watch, const ConsoleLayout& layout)
      : Process(folder, watch, CORVANE_BARE_WINDOW,
                {std::to_string(layout.width), std::to_string(layout.height)}, "bare") {}
};

double seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// One repetition: the console's start and the bare window's, each stopped before the next
// starts, the one that goes first turned at each repetition so that neither always finds the
// other's pages cached.
void BM_StartBesideBareWindow(benchmark::State& state) {
  const ConsoleLayout layout = consoleLayout();
  static bool consoleFirst = true;
  for (auto _ : state) {
    RunFolder folder;
    FolderWatch watch(folder);
    const auto consoleStart = [&] { return Console(folder, watch).startToFirstFrame(); };
    const auto bareStart = [&] { return BareWindow(folder, watch, layout).startToFirstFrame(); };
    Clock::duration console{};
    Clock::duration bare{};
    if (consoleFirst) {
      console = consoleStart();
      bare = bareStart();
    } else {
      bare = bareStart();
      console = consoleStart();
    }
    consoleFirst = !consoleFirst;
    state.SetIterationTime(seconds(console));
    state.counters["console_ms"] = milliseconds(console);
    state.counters["bare_ms"] = milliseconds(bare);
    state.counters["ratio"] = milliseconds(console) / milliseconds(bare);
  }
}
BENCHMARK(BM_StartBesideBareWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The X window of the title, as xdotool names it.
std::string windowNamed(const std::string& title) {
  const std::string found =
      outputOf("timeout 20 xdotool search --sync --onlyvisible --name '^" + title + "$'");
  if (found.empty()) throw std::runtime_error("no window " + title);
  return found.substr(0, found.find('\n'));
}

// The peak and what is resident at its reading: pages of files (the libraries and the
// program), the program's own memory, and memory shared with the X server (the windows'
// pictures), with the shared libraries mapped.
void countMemory(benchmark::State& state, const std::string& prefix, const Process& process) {
  state.counters[prefix + "bytes"] = process.statusBytes("VmHWM");
  for (const char* part : {"VmRSS", "RssFile", "RssAnon", "RssShmem"})
    state.counters[prefix + part] = process.statusBytes(part);
  state.counters[prefix + "libraries"] = static_cast<double>(process.sharedLibraries().size());
}

// One repetition: the console with both decks playing and the bare window idle beside it, for
// ten seconds.
void BM_PeakMemoryBesideBareWindow(benchmark::State& state) {
  const ConsoleLayout layout = consoleLayout();
  for (auto _ : state) {
    RunFolder folder;
    FolderWatch watch(folder);
    Console program(folder, watch);
    program.startToFirstFrame();
    const std::string id = windowNamed(layout.caption);
    program.clickUntilTraced(id, layout.play1, R"({"player":1,"command":40045,"lparam":1000})");
    program.clickUntilTraced(id, layout.play2, R"({"player":2,"command":40045,"lparam":1000})");
    BareWindow window(folder, watch, layout);
    window.startToFirstFrame();
    std::this_thread::sleep_for(PlayingTime);
    countMemory(state, "console_", program);
    countMemory(state, "bare_", window);
    state.counters["ratio"] = program.statusBytes("VmHWM") / window.statusBytes("VmHWM");
    // OpenGL, EGL and Mesa's drivers, which the host does without.
    double graphics = 0;
    for (const std::string& file : program.sharedLibraries())
      for (const char* part : {"/libGL", "/libEGL", "/libgallium", "/libLLVM", "_dri"})
        if (file.find(part) != std::string::npos) ++graphics;
    state.counters["console_graphics_libraries"] = graphics;
    state.SetIterationTime(seconds(PlayingTime));
  }
}
BENCHMARK(BM_PeakMemoryBesideBareWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
