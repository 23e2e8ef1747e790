// midi-sender: a controller stand-in on a JACK MIDI port for the runs of the Linux program. It
// plays the messages its standard input names and prints the lamps the console sends back.
// Commands, one a line: "wait" (until something is connected to its output; prints
// "connected"), "B0 07 40" (one message, hexadecimal bytes), "sweep B0 07 FROM TO MS" (the
// values FROM to TO, MS apart), "flood B0 0A COUNT MS" (COUNT values i % 128 spread over MS),
// "sleep MS", "lamps" (its input for the lamps appears now, when started with --lamps-later:
// a device whose output the console finds only at a later look), "quit". Lamps print as
// "lamp 90 0B 7F". Usage: midi-sender NAME [--lamps-later]
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "linux_midi/message_queue.h"

namespace {

constexpr std::size_t MessageSize = 3;
constexpr std::size_t QueueMessages = std::size_t{1} << 18;

jack_port_t* output = nullptr;
jack_client_t* client = nullptr;
std::atomic<jack_port_t*> input{nullptr};
// The console's own queue between threads, which a thread sanitizer follows.
linux_midi::MessageQueue pending(QueueMessages);  // messages to play
linux_midi::MessageQueue lamps(QueueMessages);    // messages received

// The messages waiting go out at the start of this cycle, as many as the port's buffer takes:
// after a stall of this thread on a loaded machine the rest wait for the next cycles, where
// they would be lost if taken from the queue first. Every lamp received is kept.
int process(jack_nframes_t frames, void*) {
  void* out = jack_port_get_buffer(output, frames);
  jack_midi_clear_buffer(out);
  for (const platform::MidiMessage* message = pending.front(); message != nullptr;
       message = pending.front()) {
    const unsigned char bytes[MessageSize] = {message->status, message->data1, message->data2};
    if (jack_midi_event_write(out, 0, bytes, MessageSize) != 0) break;
    pending.pop();
  }
  jack_port_t* lampsIn = input.load();
  if (lampsIn == nullptr) return 0;
  void* in = jack_port_get_buffer(lampsIn, frames);
  const jack_nframes_t count = jack_midi_get_event_count(in);
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, in, i) == 0 && event.size == MessageSize)
      lamps.push({event.buffer[0], event.buffer[1], event.buffer[2], std::nullopt});
  }
  return 0;
}

void play(int status, int number, int value) {
  const platform::MidiMessage message{static_cast<std::uint8_t>(status),
                                      static_cast<std::uint8_t>(number),
                                      static_cast<std::uint8_t>(value), std::nullopt};
  while (!pending.push(message)) std::this_thread::sleep_for(std::chrono::microseconds(100));
}

void printLamps() {
  for (const platform::MidiMessage* lamp = lamps.front(); lamp != nullptr; lamp = lamps.front()) {
    std::printf("lamp %02X %02X %02X\n", lamp->status, lamp->data1, lamp->data2);
    lamps.pop();
  }
  std::fflush(stdout);
}

// Values one after the other, each at its own moment `stepUs` after the one before.
void paced(int status, int number, int count, double stepUs, int (*value)(int)) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<long>(i * stepUs)));
    play(status, number, value(i));
  }
}

int sweepFrom = 0;
int sweepStep = 1;

bool run(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "quit") return false;
  if (command == "lamps") {
    if (input.load() == nullptr)
      input = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  } else if (command == "wait") {
    for (int tries = 0; tries < 400 && jack_port_connected(output) == 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::puts(jack_port_connected(output) > 0 ? "connected" : "not connected");
  } else if (command == "sleep") {
    int ms = 0;
    words >> ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  } else if (command == "sweep") {
    int status = 0, number = 0, to = 0, ms = 0;
    words >> std::hex >> status >> number >> std::dec >> sweepFrom >> to >> ms;
    sweepStep = to >= sweepFrom ? 1 : -1;
    const int count = (to - sweepFrom) * sweepStep + 1;
    paced(status, number, count, ms * 1000.0, [](int i) { return sweepFrom + i * sweepStep; });
  } else if (command == "flood") {
    int status = 0, number = 0, count = 0, ms = 0;
    words >> std::hex >> status >> number >> std::dec >> count >> ms;
    paced(status, number, count, ms * 1000.0 / count, [](int i) { return i % 128; });
  } else {
    int status = 0, number = 0, value = 0;
    std::istringstream(line) >> std::hex >> status >> number >> value;
    play(status, number, value);
  }
  printLamps();
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* name = argc > 1 ? argv[1] : "midi-sender";
  const bool lampsLater = argc > 2 && std::string(argv[2]) == "--lamps-later";
  client = jack_client_open(name, JackNoStartServer, nullptr);
  if (client == nullptr) {
    std::cerr << "midi-sender: no JACK server\n";
    return 1;
  }
  output = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!lampsLater)
    input = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client, process, nullptr);
  if (output == nullptr || (!lampsLater && input.load() == nullptr) || jack_activate(client) != 0) {
    std::cerr << "midi-sender: cannot register its ports\n";
    return 1;
  }
  std::puts("ready");
  std::fflush(stdout);
  for (std::string line; std::getline(std::cin, line) && run(line);) {
    std::fflush(stdout);
  }
  // What is still queued goes out before the client leaves.
  while (pending.front() != nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  printLamps();
  jack_client_close(client);
  return 0;
}
