// The Linux host's MIDI ports, through librtmidi: every input of the ALSA sequencer and of
// JACK opened (a port both show, once), new ones opened while the console runs and vanished
// ones dropped, and the controllers' outputs for the lamps.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "linux_midi/port_names.h"
#include "platform/midi_ports.h"

class RtMidiIn;
class RtMidiOut;

namespace linux_midi {

class ControllerPorts final : public platform::MidiPorts {
 public:
  // `wake` runs on a port's thread when a message arrives and none was waiting: the host posts
  // its loop an event so that the console takes them. A machine without the sequencer or
  // without a JACK server has no controllers there; a port that vanishes goes without a word.
  explicit ControllerPorts(std::function<void()> wake);
  ~ControllerPorts() override;
  ControllerPorts(const ControllerPorts&) = delete;
  ControllerPorts& operator=(const ControllerPorts&) = delete;

  void takeReceived(std::vector<platform::MidiMessage>& into) override;
  void send(const platform::MidiMessage& message) override;

  // The names of the inputs open now, for the trace of the tests.
  std::vector<std::string> openInputs() const;

  // How often the watcher looks for ports plugged in or gone, in ms.
  static constexpr int RescanMs = 500;

 private:
  struct Input;
  struct Output;
  // One sequencer or server: what it lists, to open from.
  struct Source;

  void rescan();
  void rescan(Source& source);
  void watch();
  void received(const std::vector<unsigned char>& bytes);
  static void onMessage(double, std::vector<unsigned char>* bytes, void* self);

  std::function<void()> wake_;

  std::mutex queueLock_;
  std::vector<platform::MidiMessage> queue_;

  mutable std::mutex portsLock_;
  std::vector<std::unique_ptr<Source>> sources_;
  std::vector<std::unique_ptr<Input>> inputs_;
  std::vector<std::unique_ptr<Output>> outputs_;

  std::mutex watchLock_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread watcher_;
};

}  // namespace linux_midi
