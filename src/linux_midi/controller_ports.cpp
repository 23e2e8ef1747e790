// The MIDI ports: ALSA's sequencer through librtmidi, JACK through libjack.
#include "linux_midi/controller_ports.h"

#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

namespace linux_midi {
namespace {

constexpr std::size_t ChannelMessageSize = 3;
constexpr unsigned char FirstChannelStatus = 0x80;
constexpr unsigned char LastChannelStatus = 0xEF;

// librtmidi's warnings (a port that vanished under it) and JACK's own chatter say nothing the
// console acts on.
void quietly(RtMidiError::Type, const std::string&, void*) {}
void quietJack(const char*) {}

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

// Opens the sequencer's port of that name on a fresh client; none when it is gone meanwhile.
template <typename Port>
std::unique_ptr<Port> openNamed(const std::string& name, const std::string& ownPort) {
  auto port = std::make_unique<Port>(RtMidi::LINUX_ALSA, OwnClient);
  port->setErrorCallback(quietly, nullptr);
  const std::vector<std::string> names = namesOf(*port);
  const auto at = std::ranges::find(names, name);
  if (at == names.end()) return nullptr;
  port->openPort(static_cast<unsigned int>(at - names.begin()), ownPort);
  return port;
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::ranges::find(names, name) != names.end();
}

}  // namespace

struct ControllerPorts::Input {
  std::string name;
  PortName device;
  std::unique_ptr<RtMidiIn> port;
};

struct ControllerPorts::Output {
  std::string name;
  std::unique_ptr<RtMidiOut> port;
};

ControllerPorts::ControllerPorts(std::function<void()> wake, platform::InputClock now)
    : doorbell_(std::move(wake)), now_(std::move(now)) {
  jack_set_error_function(quietJack);
  jack_set_info_function(quietJack);
  watcher_ = std::thread([this] { watch(); });
}

ControllerPorts::~ControllerPorts() {
  {
    const std::lock_guard lock(watchLock_);
    stopping_ = true;
  }
  stop_.notify_all();
  watcher_.join();
  inputs_.clear();
  outputs_.clear();
  jack_.reset();
}

// The first look at once, then one every RescanMs.
void ControllerPorts::watch() {
  std::unique_lock lock(watchLock_);
  do {
    lock.unlock();
    rescan();
    lock.lock();
  } while (
      !stop_.wait_for(lock, std::chrono::milliseconds(RescanMs), [this] { return stopping_; }));
}

// The sequencer first, so that a port JACK shows through its bridge is the sequencer's.
void ControllerPorts::rescan() {
  rescanSequencer();
  rescanJack();
}

void ControllerPorts::rescanSequencer() {
  if (!sequencerInputs_) {
    if (!sequencerPresent()) return;
    try {
      sequencerInputs_ = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, OwnClient);
      sequencerOutputs_ = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, OwnClient);
    } catch (const RtMidiError&) {
      // No sequencer after all: the next look tries again.
      sequencerInputs_.reset();
      return;
    }
    sequencerInputs_->setErrorCallback(quietly, nullptr);
    sequencerOutputs_->setErrorCallback(quietly, nullptr);
  }
  const std::vector<std::string> inputs = namesOf(*sequencerInputs_);
  const std::vector<std::string> outputs = namesOf(*sequencerOutputs_);
  std::erase_if(inputs_, [&inputs](const auto& input) { return !listed(inputs, input->name); });
  std::vector<std::unique_ptr<Output>> gone;
  {
    const std::lock_guard lock(portsLock_);
    const auto kept = std::stable_partition(
        outputs_.begin(), outputs_.end(),
        [&outputs](const auto& output) { return listed(outputs, output->name); });
    gone.assign(std::make_move_iterator(kept), std::make_move_iterator(outputs_.end()));
    outputs_.erase(kept, outputs_.end());
  }
  gone.clear();  // closed outside the lock

  for (const std::string& name : inputs) {
    const PortName device = ReadPortName(Api::Alsa, name);
    const bool open = std::ranges::any_of(
        inputs_, [&device](const auto& input) { return input->device == device; });
    if (IsOwn(device) || open) continue;
    try {
      std::unique_ptr<RtMidiIn> port = openNamed<RtMidiIn>(name, "controller in");
      if (!port) continue;
      port->setCallback(onMessage, this);
      inputs_.push_back(std::make_unique<Input>(Input{name, device, std::move(port)}));
    } catch (const RtMidiError&) {
      // Gone between the listing and the open: the next look tries again.
    }
  }
  openLamps(outputs);
}

// The lamps go to the outputs of the devices whose inputs are open; one that failed to open is
// tried again at the next look.
void ControllerPorts::openLamps(const std::vector<std::string>& outputs) {
  for (const std::string& name : outputs) {
    const PortName device = ReadPortName(Api::Alsa, name);
    const bool wanted = std::ranges::any_of(
        inputs_, [&device](const auto& input) { return input->device.client == device.client; });
    bool open = false;
    {
      const std::lock_guard lock(portsLock_);
      open = std::ranges::any_of(outputs_,
                                 [&name](const auto& output) { return output->name == name; });
    }
    if (!wanted || open || IsOwn(device)) continue;
    try {
      std::unique_ptr<RtMidiOut> port = openNamed<RtMidiOut>(name, "controller lamps");
      if (!port) continue;
      const std::lock_guard lock(portsLock_);
      outputs_.push_back(std::make_unique<Output>(Output{name, std::move(port)}));
    } catch (const RtMidiError&) {
      continue;
    }
    ++outputsOpened_;
  }
}

// A server that shut down is left and the one running now joined; every controller's output
// not open on the sequencer is connected to the console's input, and the lamps to the
// controllers' inputs.
void ControllerPorts::rescanJack() {
  if (jack_ && jack_->gone()) {
    std::unique_ptr<JackLink> left;
    {
      const std::lock_guard lock(portsLock_);
      left = std::move(jack_);
    }
  }
  if (!jack_) {
    std::unique_ptr<JackLink> joined = JackLink::join(doorbell_, now_);
    if (!joined) return;
    const std::lock_guard lock(portsLock_);
    jack_ = std::move(joined);
  }
  std::vector<std::string> listening;  // the devices whose lamps are wanted
  for (const std::string& name : jack_->controllerOutputs()) {
    const PortName device = ReadPortName(Api::Jack, name);
    const bool onSequencer = std::ranges::any_of(
        inputs_, [&device](const auto& input) { return input->device == device; });
    if (IsOwn(device) || onSequencer) continue;
    if (jack_->listen(name)) listening.push_back(device.client);
  }
  for (const std::string& name : jack_->controllerInputs()) {
    const PortName device = ReadPortName(Api::Jack, name);
    if (listed(listening, device.client) && jack_->light(name)) ++outputsOpened_;
  }
}

void ControllerPorts::onMessage(double, std::vector<unsigned char>* bytes, void* self) {
  static_cast<ControllerPorts*>(self)->received(*bytes);
}

// Only the channel messages of three bytes: notes, control changes and their kin.
void ControllerPorts::received(const std::vector<unsigned char>& bytes) {
  if (bytes.size() != ChannelMessageSize) return;
  if (bytes[0] < FirstChannelStatus || bytes[0] > LastChannelStatus) return;
  {
    const std::lock_guard lock(queueLock_);
    queue_.push_back({bytes[0], bytes[1], bytes[2], now_()});
  }
  doorbell_.ring();
}

void ControllerPorts::takeReceived(std::vector<platform::MidiMessage>& into) {
  doorbell_.answer();
  {
    const std::lock_guard lock(queueLock_);
    into.insert(into.end(), queue_.begin(), queue_.end());
    queue_.clear();
  }
  const std::lock_guard lock(portsLock_);
  if (jack_) jack_->takeReceived(into);
}

bool ControllerPorts::send(const platform::MidiMessage& message) {
  std::vector<unsigned char> bytes{message.status, message.data1, message.data2};
  const std::lock_guard lock(portsLock_);
  bool taken = false;
  for (const auto& output : outputs_) {
    try {
      output->port->sendMessage(&bytes);
      taken = true;
    } catch (const RtMidiError&) {
      // A port that vanished is dropped at the next look.
    }
  }
  if (jack_ && jack_->send(message)) taken = true;
  return taken;
}

}  // namespace linux_midi
