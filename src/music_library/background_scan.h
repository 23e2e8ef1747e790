// The library's scan on a thread of its own: the index read and its tracks of the music folders
// handed over at once, then the folders walked, the index updated and the tracks handed over
// again with their tempos. The thread then keeps the tempos found later in the index.
#pragma once

#include <atomic>
#include <condition_variable>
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

class LibraryIndex;

class BackgroundScan {
 public:
  using Say = std::function<void(const std::string&)>;

  // Starts at once. `indexFile` is the index's database in a folder made private first;
  // `wake` is called on the scan's thread after each handover; what goes wrong is said to `say`
  // (on the scan's thread), and a scan that fails leaves the tracks handed over so far. An index
  // that cannot be updated (another console held it past the busy timeout) is said, and the
  // tracks found are handed over all the same.
  BackgroundScan(std::string indexFile, std::vector<std::string> folders, TempoSources tempos,
                 std::function<void()> wake, Say say);
  // Stops the scan at its next file, keeps the tempos given, and waits for its thread.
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
  // Keeps the tempos (in BPM as found, by path) in the index, once the scan is over, for the
  // version of each file there is now.
  void KeepTempos(const std::unordered_map<std::string, float>& found);

 private:
  void run();
  void scan(LibraryIndex& index);
  // Keeps the tempos given, as they come, until the scan is stopped.
  void keepTempos(LibraryIndex& index);
  void handOver(TableRows rows, std::optional<std::unordered_map<std::string, float>> tempos);

  std::string indexFile_;
  std::vector<std::string> folders_;
  TempoSources tempoSources_;
  std::function<void()> wake_;
  Say say_;
  std::mutex handoverLock_;
  std::optional<TableRows> handedOver_;
  std::optional<std::unordered_map<std::string, float>> tempos_;
  std::mutex keepLock_;
  std::condition_variable toKeepChanged_;
  std::vector<Track> toKeep_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> finished_ = false;
  std::thread thread_;
};

}  // namespace music_library
