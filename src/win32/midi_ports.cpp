// The MIDI ports over winmm.
#include "win32/midi_ports.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <utility>

namespace win32 {
namespace {

// Carries MIDI between winmm and the interface thread. winmm's callback passes each packed message
// to received(), which queues it under queueLock_ and wakes the interface thread; takeReceived()
// empties that queue there. The same call also drives rescan() by time, which matches the open
// devices by name against those the system lists. Outputs are opened only for devices whose input
// is open, and send() writes to each of them.
constexpr const char* MappingName = "corvane-midi.txt";

// The channel messages: a status byte of 0x80 to 0xEF with its data bytes, packed low byte
// first as winmm packs them.
bool channelMessage(std::uint32_t packed) {
  // Packed 0x00403C90 has status 0x90 and data 0x3C and 0x40, so it passes; a status of 0xF8 is
  // above the range and is dropped.
  const std::uint32_t status = packed & 0xFF;
  return status >= 0x80 && status <= 0xEF;
}

// The devices' names by their ids: midiIn's or midiOut's, by their caps; "" for one that does
// not answer.
template <typename Caps, typename Count, typename Describe>
std::vector<std::string> deviceNames(Count count, Describe describe) {
  std::vector<std::string> names;
  const UINT devices = count();
  for (UINT id = 0; id < devices; ++id) {
    Caps caps{};
    // A device that does not answer still takes a place, because rescan() uses the position in
    // this list as the device id when it opens.
    names.push_back(describe(id, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.szPname : "");
  }
  return names;
}

// The output of a device is named as its input, or with MIDIOUT where the input has MIDIIN
// ("MIDIIN2 (nanoKONTROL2)", "MIDIOUT2 (nanoKONTROL2)").
bool sameDevice(const std::string& input, const std::string& output) {
  if (input == output) return true;
  const std::size_t at = input.find("MIDIIN");
  if (at == std::string::npos) return false;
  std::string renamed = input;
  renamed.replace(at, 6, "MIDIOUT");
  return renamed == output;
}

void CALLBACK onInput(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR packed, DWORD_PTR) {
  if (message == MIM_DATA)
    reinterpret_cast<MidiPorts*>(instance)->received(static_cast<std::uint32_t>(packed));
}

}  // namespace

struct MidiPorts::Input {
  std::string name;
  HMIDIIN handle = nullptr;
  ~Input() {
    // Input is stopped before the handle is closed, and the handle must be an open one: rescan()
    // makes an Input only after midiInOpen succeeded.
    midiInStop(handle);
    midiInClose(handle);
  }
};

struct MidiPorts::Output {
  std::string name;
  HMIDIOUT handle = nullptr;
  ~Output() { midiOutClose(handle); }
};

MidiPorts::MidiPorts(std::uint32_t uiThread, unsigned int wakeMessage, platform::InputClock now)
    : uiThread_(uiThread), wakeMessage_(wakeMessage), now_(std::move(now)) {
  rescan();
}

MidiPorts::~MidiPorts() {
  // Inputs close first, so callbacks end while the queue and its lock still exist.
  inputs_.clear();
  outputs_.clear();
}

void MidiPorts::received(std::uint32_t packed) {
  if (!channelMessage(packed)) return;
  bool first = false;
  {
    const std::lock_guard lock(queueLock_);
    // Only the message that finds the queue empty posts a wake; those behind it are taken by the
    // same takeReceived().
    first = queue_.empty();
    queue_.push_back({static_cast<std::uint8_t>(packed & 0xFF),
                      static_cast<std::uint8_t>((packed >> 8) & 0xFF),
                      static_cast<std::uint8_t>((packed >> 16) & 0xFF), now_()});
  }
  if (first) PostThreadMessageA(uiThread_, wakeMessage_, 0, 0);
}

void MidiPorts::takeReceived(std::vector<platform::MidiMessage>& into) {
  // The unsigned difference holds when the tick count wraps: from 0xFFFFFF00 to 0x00000100 is 512
  // ms, not yet a rescan. Devices are opened and closed before the lock is taken, so received() is
  // not held up by them.
  if (GetTickCount() - lastScanMs_ >= RescanMs) rescan();
  const std::lock_guard lock(queueLock_);
  into.insert(into.end(), queue_.begin(), queue_.end());
  queue_.clear();
}

// A device that is gone is closed without a word; one that cannot be opened (another program
// holds it) is tried again at the next look.
void MidiPorts::rescan() {
  lastScanMs_ = GetTickCount();
  const std::vector<std::string> inputs =
      deviceNames<MIDIINCAPSA>(midiInGetNumDevs, midiInGetDevCapsA);
  const std::vector<std::string> outputs =
      deviceNames<MIDIOUTCAPSA>(midiOutGetNumDevs, midiOutGetDevCapsA);
  // Devices are matched by name because ids are mere positions and shift when one is unplugged.
  // Erasing the entry closes its handle.
  std::erase_if(inputs_, [&](const auto& input) {
    return std::ranges::find(inputs, input->name) == inputs.end();
  });
  std::erase_if(outputs_, [&](const auto& output) {
    return std::ranges::find(outputs, output->name) == outputs.end();
  });
  for (UINT id = 0; id < inputs.size(); ++id) {
    const std::string& name = inputs[id];
    const bool open =
        std::ranges::any_of(inputs_, [&](const auto& input) { return input->name == name; });
    if (open || name.empty()) continue;
    HMIDIIN handle = nullptr;
    if (midiInOpen(&handle, id, reinterpret_cast<DWORD_PTR>(onInput),
                   reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
      continue;
    auto input = std::make_unique<Input>();
    input->name = name;
    input->handle = handle;
    midiInStart(handle);
    inputs_.push_back(std::move(input));
  }
  for (UINT id = 0; id < outputs.size(); ++id) {
    const std::string& name = outputs[id];
    // Runs after the inputs are settled, since an output is wanted only when inputs_ holds its
    // partner.
    const bool wanted = std::ranges::any_of(
        inputs_, [&](const auto& input) { return sameDevice(input->name, name); });
    const bool open =
        std::ranges::any_of(outputs_, [&](const auto& output) { return output->name == name; });
    if (!wanted || open) continue;
    HMIDIOUT handle = nullptr;
    if (midiOutOpen(&handle, id, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) continue;
    auto output = std::make_unique<Output>();
    output->name = name;
    output->handle = handle;
    outputs_.push_back(std::move(output));
    // Counts openings and does not fall when an output goes, so a device plugged in again raises
    // it once more.
    ++outputsOpened_;
  }
}

bool MidiPorts::send(const platform::MidiMessage& message) {
  const DWORD packed = message.status | (static_cast<DWORD>(message.data1) << 8) |
                       (static_cast<DWORD>(message.data2) << 16);
  bool taken = false;
  for (const auto& output : outputs_)
    taken = midiOutShortMsg(output->handle, packed) == MMSYSERR_NOERROR || taken;
  return taken;
}

std::string MidiMappingBesideProgram() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, so the bare name is used, as on failure.
  if (length == 0 || length >= MAX_PATH) return MappingName;
  std::string folder(path, length);
  const std::size_t slash = folder.find_last_of("\\/");
  return folder.substr(0, slash == std::string::npos ? 0 : slash + 1) + MappingName;
}

}  // namespace win32
