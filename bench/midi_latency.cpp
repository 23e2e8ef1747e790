// midi-latency: from a MIDI message arriving through JACK to the card's message, on the whole
// console with the Linux program's ports. A controller of its own on a JACK MIDI port sends one
// control change at a time from its process callback, which takes the moment; the console's
// thread takes the message when the ports wake it and the card has its mixer message when
// midiArrived returns. Prints one line per message: the microseconds between. Needs a JACK
// server (JACK_DEFAULT_SERVER). Usage: midi-latency COUNT
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "linux_midi/controller_ports.h"
#include "playing_console.h"

namespace {

using Clock = std::chrono::steady_clock;

jack_port_t* output = nullptr;
std::atomic<int> pendingValue{-1};
std::atomic<Clock::rep> sentAt{0};

int process(jack_nframes_t frames, void*) {
  void* buffer = jack_port_get_buffer(output, frames);
  jack_midi_clear_buffer(buffer);
  const int value = pendingValue.exchange(-1);
  if (value < 0) return 0;
  const unsigned char bytes[3] = {0xB0, 10, static_cast<unsigned char>(value)};
  sentAt = Clock::now().time_since_epoch().count();
  jack_midi_event_write(buffer, 0, bytes, 3);
  return 0;
}

std::mutex wakeLock;
std::condition_variable woken;
bool wake = false;

}  // namespace

int main(int argc, char* argv[]) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 200;
  jack_client_t* client = jack_client_open("latency-controller", JackNoStartServer, nullptr);
  if (client == nullptr) {
    std::fprintf(stderr, "midi-latency: no JACK server\n");
    return 1;
  }
  output = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(client, process, nullptr);
  jack_activate(client);

  bench::PlayingConsole playing;
  linux_midi::ControllerPorts ports(
      [] {
        const std::lock_guard lock(wakeLock);
        wake = true;
        woken.notify_one();
      },
      [&playing] { return playing.console().clock().nowMs(); });
  playing.console().console().useMidi(&ports, "");
  for (int tries = 0; tries < 100 && jack_port_connected(output) == 0; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (jack_port_connected(output) == 0) {
    std::fprintf(stderr, "midi-latency: the ports did not open the controller\n");
    return 1;
  }
  sim::Studio& studio = playing.console().studio();
  // The master's knob stands at 84, value 109; the hardware then moves between 109 and 110. A
  // message that finds the new connection not yet carrying is sent again.
  int measured = 0;
  for (int i = 0, lost = 0; measured < count + 1; ++i) {
    const std::size_t before = studio.trace().lines().size();
    pendingValue = 109 + i % 2;
    std::unique_lock lock(wakeLock);
    if (!woken.wait_for(lock, std::chrono::milliseconds(500), [] { return wake; })) {
      if (++lost > 10) {
        std::fprintf(stderr, "midi-latency: the messages do not arrive\n");
        return 1;
      }
      continue;
    }
    wake = false;
    lock.unlock();
    playing.console().console().midiArrived();
    const auto arrived = Clock::now().time_since_epoch().count();
    if (studio.trace().lines().size() == before) {
      std::fprintf(stderr, "midi-latency: message %d sent nothing to the card\n", i);
      return 1;
    }
    // The first placement is the takeover's.
    if (measured++ > 0) {
      const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
          Clock::duration(arrived - sentAt.load()));
      std::printf("%lld\n", static_cast<long long>(us.count()));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
  }
  jack_client_close(client);
  return 0;
}
