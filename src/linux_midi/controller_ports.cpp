// The MIDI ports through librtmidi, on ALSA's sequencer and on JACK.
#include "linux_midi/controller_ports.h"

#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace linux_midi {
namespace {

constexpr std::size_t ChannelMessageSize = 3;
constexpr unsigned char FirstChannelStatus = 0x80;
constexpr unsigned char LastChannelStatus = 0xEF;

RtMidi::Api rtmidiApi(Api api) {
  return api == Api::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

// librtmidi's warnings (a port that vanished under it) and JACK's own chatter say nothing the
// console acts on.
void quietly(RtMidiError::Type, const std::string&, void*) {}
void quietJack(const char*) {}

// Whether a JACK server runs, asked without starting one: librtmidi would say on the standard
// error stream that none does, at every look.
bool jackRunning() {
  jack_status_t status{};
  jack_client_t* client = jack_client_open(OwnClient, JackNoStartServer, &status);
  if (client == nullptr) return false;
  jack_client_close(client);
  return true;
}

// Whether the machine has ALSA's sequencer: without it, ALSA's library and librtmidi would say
// so on the standard error stream at every look.
bool sequencerPresent() {
  return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

template <typename Port>
std::vector<std::string> namesOf(Port& port) {
  std::vector<std::string> names;
  const unsigned int count = port.getPortCount();
  for (unsigned int i = 0; i < count; ++i) names.push_back(port.getPortName(i));
  return names;
}

// Opens the port of that name on a fresh client of the API; none when it is gone meanwhile.
template <typename Port>
std::unique_ptr<Port> openNamed(Api api, const std::string& name, const std::string& ownPort) {
  auto port = std::make_unique<Port>(rtmidiApi(api), OwnClient);
  port->setErrorCallback(quietly, nullptr);
  const std::vector<std::string> names = namesOf(*port);
  const auto at = std::ranges::find(names, name);
  if (at == names.end()) return nullptr;
  port->openPort(static_cast<unsigned int>(at - names.begin()), ownPort);
  return port;
}

}  // namespace

struct ControllerPorts::Input {
  Api api;
  std::string name;
  PortName device;
  std::unique_ptr<RtMidiIn> port;
};

struct ControllerPorts::Output {
  Api api;
  std::string name;
  std::unique_ptr<RtMidiOut> port;
};

struct ControllerPorts::Source {
  Api api;
  std::unique_ptr<RtMidiIn> inputs;    // lists the inputs
  std::unique_ptr<RtMidiOut> outputs;  // lists the outputs
};

ControllerPorts::ControllerPorts(std::function<void()> wake) : wake_(std::move(wake)) {
  jack_set_error_function(quietJack);
  jack_set_info_function(quietJack);
  rescan();
  watcher_ = std::thread([this] { watch(); });
}

ControllerPorts::~ControllerPorts() {
  {
    const std::lock_guard lock(watchLock_);
    stopping_ = true;
  }
  stop_.notify_all();
  watcher_.join();
  const std::lock_guard lock(portsLock_);
  inputs_.clear();
  outputs_.clear();
  sources_.clear();
}

void ControllerPorts::watch() {
  std::unique_lock lock(watchLock_);
  while (!stop_.wait_for(lock, std::chrono::milliseconds(RescanMs), [this] { return stopping_; })) {
    lock.unlock();
    rescan();
    lock.lock();
  }
}

// The sequencer first, so that a port JACK shows through its bridge is the sequencer's.
void ControllerPorts::rescan() {
  const std::lock_guard lock(portsLock_);
  for (const Api api : {Api::Alsa, Api::Jack}) {
    const auto source =
        std::ranges::find_if(sources_, [api](const auto& known) { return known->api == api; });
    if (source != sources_.end()) {
      rescan(**source);
      continue;
    }
    if (api == Api::Alsa && !sequencerPresent()) continue;
    if (api == Api::Jack && !jackRunning()) continue;
    try {
      auto fresh = std::make_unique<Source>(
          Source{api, std::make_unique<RtMidiIn>(rtmidiApi(api), OwnClient),
                 std::make_unique<RtMidiOut>(rtmidiApi(api), OwnClient)});
      fresh->inputs->setErrorCallback(quietly, nullptr);
      fresh->outputs->setErrorCallback(quietly, nullptr);
      sources_.push_back(std::move(fresh));
      rescan(*sources_.back());
    } catch (const RtMidiError&) {
      // No sequencer on this machine: the next look tries again.
    }
  }
}

void ControllerPorts::rescan(Source& source) {
  const std::vector<std::string> listed = namesOf(*source.inputs);
  const std::vector<std::string> outputs = namesOf(*source.outputs);
  const auto gone = [&source](const auto& port, const std::vector<std::string>& names) {
    return port->api == source.api && std::ranges::find(names, port->name) == names.end();
  };
  std::erase_if(inputs_, [&](const auto& input) { return gone(input, listed); });
  std::erase_if(outputs_, [&](const auto& output) { return gone(output, outputs); });

  for (const std::string& name : listed) {
    const PortName device = ReadPortName(source.api, name);
    if (IsOwn(device)) continue;
    const bool open = std::ranges::any_of(
        inputs_, [&device](const auto& input) { return input->device == device; });
    if (open) continue;
    try {
      std::unique_ptr<RtMidiIn> port = openNamed<RtMidiIn>(source.api, name, "controller in");
      if (!port) continue;
      port->setCallback(onMessage, this);
      inputs_.push_back(std::make_unique<Input>(Input{source.api, name, device, std::move(port)}));
    } catch (const RtMidiError&) {
      // Gone between the listing and the open: the next look tries again.
      continue;
    }
    // The lamps go to the outputs of the same device.
    for (const std::string& outputName : outputs) {
      const PortName outputDevice = ReadPortName(source.api, outputName);
      if (outputDevice.client != device.client || IsOwn(outputDevice)) continue;
      const bool known = std::ranges::any_of(
          outputs_, [&outputName](const auto& output) { return output->name == outputName; });
      if (known) continue;
      try {
        std::unique_ptr<RtMidiOut> port =
            openNamed<RtMidiOut>(source.api, outputName, "controller lamps");
        if (port)
          outputs_.push_back(
              std::make_unique<Output>(Output{source.api, outputName, std::move(port)}));
      } catch (const RtMidiError&) {
        continue;
      }
    }
  }
}

void ControllerPorts::onMessage(double, std::vector<unsigned char>* bytes, void* self) {
  static_cast<ControllerPorts*>(self)->received(*bytes);
}

// Only the channel messages of three bytes: notes, control changes and their kin.
void ControllerPorts::received(const std::vector<unsigned char>& bytes) {
  if (bytes.size() != ChannelMessageSize) return;
  if (bytes[0] < FirstChannelStatus || bytes[0] > LastChannelStatus) return;
  bool first = false;
  {
    const std::lock_guard lock(queueLock_);
    first = queue_.empty();
    queue_.push_back({bytes[0], bytes[1], bytes[2]});
  }
  if (first) wake_();
}

void ControllerPorts::takeReceived(std::vector<platform::MidiMessage>& into) {
  const std::lock_guard lock(queueLock_);
  into.insert(into.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

void ControllerPorts::send(const platform::MidiMessage& message) {
  std::vector<unsigned char> bytes{message.status, message.data1, message.data2};
  const std::lock_guard lock(portsLock_);
  for (const auto& output : outputs_) {
    try {
      output->port->sendMessage(&bytes);
    } catch (const RtMidiError&) {
      // A port that vanished is dropped at the next look.
    }
  }
}

std::vector<std::string> ControllerPorts::openInputs() const {
  const std::lock_guard lock(portsLock_);
  std::vector<std::string> names;
  for (const auto& input : inputs_) names.push_back(input->name);
  return names;
}

}  // namespace linux_midi
