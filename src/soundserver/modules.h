// The modules the console loads on the sound server, by name and argument: all of them carry
// names that start "corvane_", by which a later start finds what a killed console left, and the
// console's process id in the properties of what they make (corvane.process), which tells
// whose they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace soundserver {

// Both paths of every deck buffer this long, so that the monitor output is in time with the
// master output.
constexpr int PathLatencyMs = 20;

struct ModuleLoad {
  std::string name;      // "module-null-sink"
  std::string argument;  // "sink_name=corvane_deck1 ..."
};

// Deck 0 is deck 1.
std::string deckSinkName(int deck);

// The two mono sinks of the split cue on the master output: the monitor mix on its left
// channel, the master mix on its right.
constexpr const char* SplitMonitorSink = "corvane_split_monitor";
constexpr const char* SplitMasterSink = "corvane_split_master";

enum class Path { Master, Monitor };

// The modules of the console whose process id is `process`.
class ConsoleModules {
 public:
  explicit ConsoleModules(std::uint32_t process) : process_(process) {}

  ModuleLoad deckSink(int deck) const;
  ModuleLoad splitSink(const std::string& masterOutput, bool monitorSide) const;
  // A loopback from the deck's virtual output into `sink`.
  ModuleLoad deckPath(int deck, Path path, const std::string& sink) const;

 private:
  // A property list in a module argument, quoted for its blanks.
  std::string properties(const std::string& key, const std::string& value) const;

  std::uint32_t process_ = 0;
};

// Whether a loaded module is one of the console's, by the names in its argument.
bool isConsoleModule(std::string_view argument);

}  // namespace soundserver
