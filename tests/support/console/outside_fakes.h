// Small stand-ins for the console's outside links in tests: a folder of its own for the song
// file, no card, a fixed locale, a time of day that follows the test clock, a shell that records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_services.h"
#include "platform/driver_system.h"
#include "platform/file_system.h"
#include "platform/midi_ports.h"
#include "support/files/forwarding_file_system.h"
#include "ui/host.h"

namespace console_test {

// Files by name inside one folder: the console's "current working directory". Absolute names,
// as the song file makes of its name, stand as they are.
class FolderFileSystem final : public files_test::ForwardingFileSystem {
 public:
  FolderFileSystem(platform::FileSystem& files, std::filesystem::path folder)
      : ForwardingFileSystem(files), folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path pathOf(const std::string& name) const { return folder_ / name; }
  // From now on every new file fails with `error`, as on a full disk.
  void refuseNewFiles(platform::SystemError error) { refusal_ = error; }

  platform::SystemError createNew(const std::string& prefix, const std::string& accessOf,
                                  std::string& name,
                                  std::unique_ptr<platform::File>& file) override {
    if (refusal_ != 0) return refusal_;
    return ForwardingFileSystem::createNew(prefix, accessOf, name, file);
  }

 private:
  std::string mapped(const std::string& name) override { return pathOf(name).string(); }

  std::filesystem::path folder_;
  platform::SystemError refusal_ = 0;
};

class FixedLocale final : public platform::Locale {
 public:
  explicit FixedLocale(char separator) : separator_(separator) {}
  char decimalSeparator() override { return separator_; }

 private:
  char separator_ = ',';
};

// The time of day runs with the test clock from `startMs` after midnight.
class ClockTimeOfDay final : public platform::LocalClock {
 public:
  ClockTimeOfDay(ui::Clock& clock, std::int64_t startMs) : clock_(clock), startMs_(startMs) {}
  platform::TimeOfDay timeOfDay() override;

 private:
  ui::Clock& clock_;
  std::int64_t startMs_ = 0;
};

// No card: the driver cannot be opened, and every call on the null handle answers 0.
class NoCard final : public platform::DriverSystem {
 public:
  platform::DriverHandle openDriver(const char*) override { return 0; }
  std::int32_t sendDriverMessage(platform::DriverHandle, std::uint32_t, std::int32_t,
                                 std::int32_t) override {
    return 0;
  }
  void closeDriver(platform::DriverHandle) override {}
  std::uint32_t globalAllocLock16(std::uint16_t, std::uint32_t, std::uint16_t* handle) override {
    *handle = 0;
    return 0;
  }
  void* getVdmPointer(std::uint32_t, std::uint32_t, bool) override { return nullptr; }
  std::uint16_t globalFree16(std::uint16_t handle) override { return handle; }
};

// What a driver can do wrong, as a broken installation or a system without 16-bit memory does.
struct DriverFaults {
  bool openFails = false;
  bool allocationFails = false;  // no 16-bit block can be had
  bool mappingFails = false;     // a block is had but cannot be reached through a flat pointer
  // Answers given to the card and version queries instead of the driver's own.
  std::optional<std::int32_t> cardQueryAnswer;
  std::optional<std::int32_t> versionQueryAnswer;
};

// A driver passed through to another one, with the faults switched on.
class FaultyDriver final : public platform::DriverSystem {
 public:
  explicit FaultyDriver(platform::DriverSystem& driver) : driver_(driver) {}

  platform::DriverHandle openDriver(const char* name) override;
  std::int32_t sendDriverMessage(platform::DriverHandle driver, std::uint32_t message,
                                 std::int32_t lParam1, std::int32_t lParam2) override;
  void closeDriver(platform::DriverHandle driver) override { driver_.closeDriver(driver); }
  std::uint32_t globalAllocLock16(std::uint16_t flags, std::uint32_t size,
                                  std::uint16_t* handle) override;
  void* getVdmPointer(std::uint32_t address, std::uint32_t size, bool protectedMode) override;
  std::uint16_t globalFree16(std::uint16_t handle) override { return driver_.globalFree16(handle); }

  DriverFaults faults;

 private:
  platform::DriverSystem& driver_;
};

class RecordingShell final : public platform::Shell {
 public:
  void open(const std::string& target) override { opened_.push_back(target); }
  const std::vector<std::string>& opened() const { return opened_; }
  // Drops what was opened so far, so that a long run keeps its memory flat.
  void forget() { opened_.clear(); }

 private:
  std::vector<std::string> opened_;
};

// The controllers' ports: what a test queues arrives at the console's next call for it, and
// what the console sends back (the lamps) is kept while an output is open, one from the start.
class QueuedMidiPorts final : public platform::MidiPorts {
 public:
  void queue(const platform::MidiMessage& message) { queued_.push_back(message); }
  void takeReceived(std::vector<platform::MidiMessage>& into) override {
    into.insert(into.end(), queued_.begin(), queued_.end());
    queued_.clear();
  }
  bool send(const platform::MidiMessage& message) override {
    if (!outputOpen_) return false;
    sent_.push_back(message);
    return true;
  }
  int outputsOpened() const override { return opened_; }
  // A controller's output plugged in, beside those open; or every one unplugged.
  void openOutput() {
    outputOpen_ = true;
    ++opened_;
  }
  void closeOutputs() { outputOpen_ = false; }
  const std::vector<platform::MidiMessage>& sent() const { return sent_; }
  void forgetSent() { sent_.clear(); }

 private:
  std::vector<platform::MidiMessage> queued_;
  std::vector<platform::MidiMessage> sent_;
  bool outputOpen_ = true;
  int opened_ = 1;
};

// A fresh, empty folder under the system's temporary folder, unique to this process and call.
std::filesystem::path freshFolder(const std::string& prefix);

}  // namespace console_test
