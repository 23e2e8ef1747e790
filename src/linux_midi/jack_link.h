// The console's client of a JACK server, through libjack: one input that every controller's
// output is connected to, one output connected to the controllers' inputs for the lamps. The
// process callback, on JACK's realtime thread, hands the messages over through a lock-free
// queue and rings the doorbell; it takes no lock and allocates nothing.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "linux_midi/doorbell.h"
#include "linux_midi/message_queue.h"
#include "linux_midi/message_reader.h"
#include "platform/midi_ports.h"

namespace linux_midi {

class JackLink {
 public:
  // The link to the server that runs, or none where none runs: a JACK server is looked for by
  // its socket, which creates nothing on the machine (libjack's own look makes its
  // shared-memory files wherever it runs); PipeWire's libjack is asked directly.
  // Each message is stamped with `now`, which outlives the link.
  static std::unique_ptr<JackLink> join(Doorbell& doorbell, const platform::InputClock& now);
  ~JackLink();
  JackLink(const JackLink&) = delete;
  JackLink& operator=(const JackLink&) = delete;

  // The server shut down (it stopped or restarted): the link is done and another is joined.
  bool gone() const { return gone_.load(); }

  // Other clients' MIDI ports: the outputs controllers send on, the inputs that take lamps.
  std::vector<std::string> controllerOutputs() const;
  std::vector<std::string> controllerInputs() const;
  // Connects a controller's output to the console's input; whether it is connected now.
  bool listen(const std::string& port);
  // Connects the console's lamps to a controller's input, unless they are already; whether a
  // connection was made now.
  bool light(const std::string& port);

  // On the console's thread: what arrived, oldest first, and a lamp sent (whether an output is
  // connected to take it).
  void takeReceived(std::vector<platform::MidiMessage>& into);
  bool send(const platform::MidiMessage& message);

 private:
  JackLink(jack_client_t* client, Doorbell& doorbell, const platform::InputClock& now);
  std::vector<std::string> ports(unsigned long flags) const;
  static int process(jack_nframes_t frames, void* self);
  static void shutDown(void* self);
  void receive(jack_nframes_t frames);
  void lightLamps(jack_nframes_t frames);

  jack_client_t* client_;
  Doorbell& doorbell_;
  const platform::InputClock& now_;
  jack_port_t* input_ = nullptr;
  jack_port_t* lamps_ = nullptr;
  MessageQueue received_;  // to the console
  MessageQueue toSend_;    // from the console: the lamps
  MessageReader reader_;   // the process thread's own
  std::atomic<bool> gone_{false};
};

}  // namespace linux_midi
