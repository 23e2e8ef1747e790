// The library's scan on a thread of its own: the index read and handed over at once, then the
// music folders walked, the index updated and the tracks handed over again with their tempos.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "music_library/track.h"
#include "music_library/track_table.h"
#include "music_library/track_tempos.h"

namespace music_library {

class BackgroundScan {
 public:
  using Say = std::function<void(const std::string&)>;

  // Starts at once. `indexFile` is the index's database in a folder made private first;
  // `wake` is called on the scan's thread after each handover; what goes wrong is said to `say`
  // (on the scan's thread), and a scan that fails leaves the tracks handed over so far.
  BackgroundScan(std::string indexFile, std::vector<std::string> folders, TempoSources tempos,
                 std::function<void()> wake, Say say);
  // Stops the scan at its next file and waits for its thread.
  ~BackgroundScan();
  BackgroundScan(const BackgroundScan&) = delete;
  BackgroundScan& operator=(const BackgroundScan&) = delete;

  // The tracks last handed over, made ready for the table, once: empty when nothing new came
  // since the last call.
  std::optional<TableRows> Take();
  // The tempos by path, once, when they came since the last call.
  std::optional<std::unordered_map<std::string, float>> TakeTempos();
  // Whether the walk, the update and the tempos are over.
  bool Finished() const { return finished_; }

 private:
  void run();
  void handOver(TableRows rows, std::optional<std::unordered_map<std::string, float>> tempos);

  std::string indexFile_;
  std::vector<std::string> folders_;
  TempoSources tempoSources_;
  std::function<void()> wake_;
  Say say_;
  std::mutex handoverLock_;
  std::optional<TableRows> handedOver_;
  std::optional<std::unordered_map<std::string, float>> tempos_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

}  // namespace music_library
