// The console's modules on the sound server.
#include "soundserver/modules.h"

namespace soundserver {
namespace {

// Writes the names and argument strings of the modules the console loads, and recognises such
// modules later in the server's list. The deck sinks' names begin with one prefix, and the paths
// name those sinks as their source, so isConsoleModule() can find both by it.
constexpr std::string_view NamePrefix = "corvane_";

std::string deckText(int deck) {
  return "deck " + std::to_string(deck + 1);
}

}  // namespace

// The single quotes make the list one module argument, the double quotes keep a value's spaces
// together: 'media.name="Corvane deck 1 to the master" corvane.process=1234'. A value must hold no
// quotes itself.
std::string ConsoleModules::properties(const std::string& key, const std::string& value) const {
  return "'" + key + "=\"" + value + "\" corvane.process=" + std::to_string(process_) + "'";
}

std::string deckSinkName(int deck) {
  return std::string(NamePrefix) + "deck" + std::to_string(deck + 1);
}

ModuleLoad ConsoleModules::deckSink(int deck) const {
  return {"module-null-sink", "sink_name=" + deckSinkName(deck) + " sink_properties=" +
                                  properties("device.description", "Corvane " + deckText(deck))};
}

ModuleLoad ConsoleModules::splitSink(const std::string& masterOutput, bool monitorSide) const {
  const std::string name = monitorSide ? SplitMonitorSink : SplitMasterSink;
  const std::string description =
      monitorSide ? "Corvane split cue: monitor (left)" : "Corvane split cue: master (right)";
  // Each split sink is mono and feeds one front channel of the output; remix=no keeps it out of
  // the other.
  return {"module-remap-sink",
          "sink_name=" + name + " master=" + masterOutput +
              " channels=1 channel_map=mono master_channel_map=" +
              (monitorSide ? "front-left" : "front-right") +
              " remix=no sink_properties=" + properties("device.description", description)};
}

ModuleLoad ConsoleModules::deckPath(int deck, Path path, const std::string& sink) const {
  const std::string pathText = path == Path::Master ? "master" : "monitor";
  // The path reads the deck sink's monitor source. Both ends are pinned, so the server does not
  // move them to another device.
  return {"module-loopback",
          "source=" + deckSinkName(deck) + ".monitor sink=" + sink +
              " latency_msec=" + std::to_string(PathLatencyMs) +
              " source_dont_move=true sink_dont_move=true sink_input_properties=" +
              properties("media.name", "Corvane " + deckText(deck) + " to the " + pathText)};
}

bool isConsoleModule(std::string_view argument) {
  for (const std::string_view key : {"sink_name=", "source="}) {
    std::string_view::size_type at = 0;
    while ((at = argument.find(key, at)) != std::string_view::npos) {
      const bool startsWord = at == 0 || argument[at - 1] == ' ';
      // Stepping past the key reaches its value and lets the next search go on behind it.
      at += key.size();
      if (startsWord && argument.substr(at).starts_with(NamePrefix)) return true;
    }
  }
  return false;
}

}  // namespace soundserver
