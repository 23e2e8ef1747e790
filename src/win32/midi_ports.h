// The Windows program's MIDI ports over winmm's midiIn and midiOut families: every input
// device opened, new ones opened and vanished ones dropped while the console runs, the lamps
// sent to the outputs of the same devices.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi_ports.h"

namespace win32 {

class MidiPorts final : public platform::MidiPorts {
 public:
  // winmm calls back on a thread of its own; each message that finds none waiting posts
  // `wakeMessage` to the thread `uiThread` (the interface thread), whose loop then hands the
  // messages to the console. Each message is stamped with `now` as it arrives.
  MidiPorts(std::uint32_t uiThread, unsigned int wakeMessage, platform::InputClock now);
  ~MidiPorts() override;
  MidiPorts(const MidiPorts&) = delete;
  MidiPorts& operator=(const MidiPorts&) = delete;

  // Also looks for devices plugged in or gone, once a RescanMs at the most: the console calls
  // this at every wake of its loop, at least each status-poll tick.
  void takeReceived(std::vector<platform::MidiMessage>& into) override;
  bool send(const platform::MidiMessage& message) override;
  int outputsOpened() const override { return outputsOpened_; }

  static constexpr std::uint32_t RescanMs = 1000;

  // The callback's way in; for winmm only.
  void received(std::uint32_t packed);

 private:
  struct Input;
  struct Output;

  void rescan();

  std::uint32_t uiThread_ = 0;
  unsigned int wakeMessage_ = 0;
  platform::InputClock now_;
  std::mutex queueLock_;
  std::vector<platform::MidiMessage> queue_;
  std::vector<std::unique_ptr<Input>> inputs_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::uint32_t lastScanMs_ = 0;
  int outputsOpened_ = 0;
};

// The mapping file's name: beside the program, whatever the working folder.
std::string MidiMappingBesideProgram();

}  // namespace win32
