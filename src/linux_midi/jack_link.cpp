// The console's JACK client.
#include "linux_midi/jack_link.h"

#include <jack/midiport.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "linux_midi/port_names.h"

namespace linux_midi {
namespace {

constexpr std::size_t MessageBytes = 3;
// A flood of 10,000 messages a second fills it in 26 s of a console that takes none.
constexpr std::size_t ReceivedMessages = std::size_t{1} << 18;
constexpr std::size_t LampMessages = std::size_t{1} << 12;

// The socket a JACK server listens on: jack_NAME_UID_0 in the shared-memory folder, the name
// JACK_DEFAULT_SERVER's or "default".
std::string serverSocket() {
  const char* named = std::getenv("JACK_DEFAULT_SERVER");
  const std::string name = named != nullptr && named[0] != '\0' ? named : "default";
  return "/dev/shm/jack_" + name + "_" + std::to_string(getuid()) + "_0";
}

// Whether a server answers on its socket: one left by a server that died takes no connection.
bool serverRuns() {
  const std::string path = serverSocket();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const bool answers =
      connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return answers;
}

// PipeWire's libjack (under pw-jack) joins PipeWire through a socket of its own and makes no
// file where PipeWire does not run: it is asked at once. Its version says "(using PipeWire ...)".
bool pipeWireLibrary() {
  const char* version = jack_get_version_string();
  return version != nullptr && std::strstr(version, "PipeWire") != nullptr;
}

}  // namespace

std::unique_ptr<JackLink> JackLink::join(Doorbell& doorbell, const platform::InputClock& now) {
  if (!pipeWireLibrary() && !serverRuns()) return nullptr;
  jack_status_t status{};
  jack_client_t* client = jack_client_open(OwnClient, JackNoStartServer, &status);
  if (client == nullptr) return nullptr;
  std::unique_ptr<JackLink> link(new JackLink(client, doorbell, now));
  if (link->input_ == nullptr || link->lamps_ == nullptr || jack_activate(client) != 0)
    return nullptr;
  return link;
}

JackLink::JackLink(jack_client_t* client, Doorbell& doorbell, const platform::InputClock& now)
    : client_(client),
      doorbell_(doorbell),
      now_(now),
      input_(
          jack_port_register(client, "controller in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0)),
      lamps_(jack_port_register(client, "controller lamps", JACK_DEFAULT_MIDI_TYPE,
                                JackPortIsOutput, 0)),
      received_(ReceivedMessages),
      toSend_(LampMessages) {
  jack_set_process_callback(client_, process, this);
  jack_on_shutdown(client_, shutDown, this);
}

JackLink::~JackLink() {
  jack_client_close(client_);
}

std::vector<std::string> JackLink::ports(unsigned long flags) const {
  std::vector<std::string> names;
  const char** listed = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
  if (listed == nullptr) return names;
  for (const char** name = listed; *name != nullptr; ++name) {
    const jack_port_t* port = jack_port_by_name(client_, *name);
    if (port != nullptr && jack_port_is_mine(client_, port) == 0) names.emplace_back(*name);
  }
  jack_free(static_cast<void*>(listed));
  return names;
}

std::vector<std::string> JackLink::controllerOutputs() const {
  return ports(JackPortIsOutput);
}

std::vector<std::string> JackLink::controllerInputs() const {
  return ports(JackPortIsInput);
}

bool JackLink::listen(const std::string& port) {
  if (jack_port_connected_to(input_, port.c_str()) != 0) return true;
  return jack_connect(client_, port.c_str(), jack_port_name(input_)) == 0;
}

bool JackLink::light(const std::string& port) {
  if (jack_port_connected_to(lamps_, port.c_str()) != 0) return false;
  return jack_connect(client_, jack_port_name(lamps_), port.c_str()) == 0;
}

void JackLink::takeReceived(std::vector<platform::MidiMessage>& into) {
  for (const platform::MidiMessage* message = received_.front(); message != nullptr;
       message = received_.front()) {
    into.push_back(*message);
    received_.pop();
  }
}

bool JackLink::send(const platform::MidiMessage& message) {
  return jack_port_connected(lamps_) != 0 && toSend_.push(message);
}

int JackLink::process(jack_nframes_t frames, void* self) {
  auto& link = *static_cast<JackLink*>(self);
  link.receive(frames);
  link.lightLamps(frames);
  return 0;
}

void JackLink::shutDown(void* self) {
  static_cast<JackLink*>(self)->gone_.store(true);
}

void JackLink::receive(jack_nframes_t frames) {
  void* buffer = jack_port_get_buffer(input_, frames);
  const jack_nframes_t count = jack_midi_get_event_count(buffer);
  if (count == 0) return;
  const std::int64_t at = now_();
  bool arrived = false;
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event{};
    if (jack_midi_event_get(&event, buffer, i) != 0) continue;
    reader_.startEvent();
    for (std::size_t byte = 0; byte < event.size; ++byte) {
      std::optional<platform::MidiMessage> message = reader_.take(event.buffer[byte]);
      if (!message) continue;
      message->atMs = at;
      if (received_.push(*message)) arrived = true;
    }
  }
  if (arrived) doorbell_.ring();
}

// The lamps waiting go out at the start of the cycle; what the port's buffer cannot take waits
// for the next.
void JackLink::lightLamps(jack_nframes_t frames) {
  void* buffer = jack_port_get_buffer(lamps_, frames);
  jack_midi_clear_buffer(buffer);
  for (const platform::MidiMessage* lamp = toSend_.front(); lamp != nullptr;
       lamp = toSend_.front()) {
    const unsigned char bytes[MessageBytes] = {lamp->status, lamp->data1, lamp->data2};
    if (jack_midi_event_write(buffer, 0, bytes, MessageBytes) != 0) return;
    toSend_.pop();
  }
}

}  // namespace linux_midi
