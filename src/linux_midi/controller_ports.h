// The Linux host's MIDI ports: every input of the ALSA sequencer, through librtmidi, and every
// controller of a JACK server, through libjack (a port both show, once); new ones opened while
// the console runs and vanished ones dropped, a restarted JACK server joined again, and the
// controllers' outputs for the lamps.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux_midi/doorbell.h"
#include "linux_midi/jack_link.h"
#include "linux_midi/port_names.h"
#include "platform/midi_ports.h"

class RtMidiIn;
class RtMidiOut;

namespace linux_midi {

class ControllerPorts final : public platform::MidiPorts {
 public:
  // `wake` runs on a thread of the ports' own when a message arrives and none was waiting:
  // the host posts its loop an event so that the console takes them. The ports are first
  // looked for on the watcher's thread, not before the console's first frame. A machine
  // without the sequencer or without a JACK server has no controllers there; a port that
  // vanishes goes without a word. Each message is stamped with `now` as it arrives.
  ControllerPorts(std::function<void()> wake, platform::InputClock now);
  ~ControllerPorts() override;
  ControllerPorts(const ControllerPorts&) = delete;
  ControllerPorts& operator=(const ControllerPorts&) = delete;

  void takeReceived(std::vector<platform::MidiMessage>& into) override;
  bool send(const platform::MidiMessage& message) override;
  int outputsOpened() const override { return outputsOpened_.load(); }

  // How often the watcher looks for ports plugged in or gone, in ms.
  static constexpr int RescanMs = 500;

 private:
  struct Input;
  struct Output;

  void watch();
  void rescan();
  void rescanSequencer();
  void rescanJack();
  void openLamps(const std::vector<std::string>& outputs);
  void received(const std::vector<unsigned char>& bytes);
  static void onMessage(double, std::vector<unsigned char>* bytes, void* self);

  Doorbell doorbell_;
  platform::InputClock now_;

  std::mutex queueLock_;
  std::vector<platform::MidiMessage> queue_;  // the sequencer's messages

  // The watcher's own: the sequencer's listing clients and its inputs open.
  std::unique_ptr<RtMidiIn> sequencerInputs_;
  std::unique_ptr<RtMidiOut> sequencerOutputs_;
  std::vector<std::unique_ptr<Input>> inputs_;

  // Changed by the watcher alone, under the lock, which it holds only to put a port in or
  // take one out: everything it opens or closes, it opens or closes outside.
  mutable std::mutex portsLock_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::unique_ptr<JackLink> jack_;
  std::atomic<int> outputsOpened_{0};

  std::mutex watchLock_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace linux_midi
