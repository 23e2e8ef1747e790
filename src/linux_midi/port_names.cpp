// Port names read as device and port.
#include "linux_midi/port_names.h"

#include <cctype>

namespace linux_midi {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// "Client:Port" split at its first colon; no colon: all of it the client.
PortName splitAtColon(const std::string& name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string::npos) return {name, ""};
  return {name.substr(0, colon), name.substr(colon + 1)};
}

// The name without the sequencer's numbers at its end: " 24:0".
std::string withoutAddress(const std::string& name) {
  std::size_t end = name.size();
  while (end > 0 &&
         (std::isdigit(static_cast<unsigned char>(name[end - 1])) || name[end - 1] == ':'))
    --end;
  if (end == name.size() || end == 0 || name[end - 1] != ' ') return name;
  return name.substr(0, end - 1);
}

// "Client [24] (capture): Port"
PortName fromA2j(const std::string& rest) {
  const std::size_t bracket = rest.find(" [");
  const std::size_t portAt = rest.find("): ");
  if (bracket == std::string::npos || portAt == std::string::npos) return splitAtColon(rest);
  return {rest.substr(0, bracket), rest.substr(portAt + 3)};
}

// "Client 24:(capture_0) Port"
PortName fromBridge(const std::string& rest) {
  const std::size_t open = rest.find(":(");
  const std::size_t close = rest.find(") ", open == std::string::npos ? 0 : open);
  if (open == std::string::npos || close == std::string::npos) return splitAtColon(rest);
  return {withoutAddress(rest.substr(0, open) + ":0"), rest.substr(close + 2)};
}

}  // namespace

PortName ReadPortName(Api api, const std::string& name) {
  if (api == Api::Alsa) return splitAtColon(withoutAddress(name));
  if (startsWith(name, "a2j:")) return fromA2j(name.substr(4));
  if (startsWith(name, "Midi-Bridge:")) return fromBridge(name.substr(12));
  return splitAtColon(name);
}

bool IsOwn(const PortName& name) {
  return startsWith(name.client, OwnClient);
}

}  // namespace linux_midi
