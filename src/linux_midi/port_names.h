// The MIDI ports' names as the ALSA sequencer and JACK give them, read as the device and port
// they stand for, so that a port both show is opened once.
#pragma once

#include <string>

namespace linux_midi {

enum class Api { Alsa, Jack };

struct PortName {
  std::string client;  // the device or program: "nanoKONTROL2", "sender"
  std::string port;    // its port: "nanoKONTROL2 MIDI 1", "out"
  bool operator==(const PortName&) const = default;
};

// ALSA: "Client:Port 24:0". JACK: "client:port", and the sequencer's ports JACK shows through
// a bridge: "a2j:Client [24] (capture): Port" and PipeWire's "Midi-Bridge:Client 24:(capture_0)
// Port".
PortName ReadPortName(Api api, const std::string& name);

// The console's own ports, whose client names start with this.
constexpr const char* OwnClient = "Corvane";
bool IsOwn(const PortName& name);

}  // namespace linux_midi
