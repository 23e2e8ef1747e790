// The library's scan thread.
#include "music_library/background_scan.h"

#include <malloc.h>

#include <filesystem>
#include <utility>

#include "analysis/tempo_cache.h"
#include "base/errors.h"
#include "music_library/folder_scan.h"
#include "music_library/library_index.h"
#include "music_library/private_folder.h"
#include "music_library/rescan.h"
#include "posix/file_system.h"

namespace music_library {

namespace {

// The scan's lists of every track are large blocks, each freed once the next is made. glibc
// raises its threshold for blocks of their own pages to the largest one freed, and with it how
// much free memory a thread's heap keeps at its top, which no trim gives back: the tables and
// copies made after the first then stay resident, some 6 MB of 100,000 tracks. The threshold is
// held at glibc's starting value, for the whole program, so that every such block goes back to
// the system when freed.
void keepLargeBlocksApart() {
  constexpr int StartingThreshold = 128 * 1024;
  ::mallopt(M_MMAP_THRESHOLD, StartingThreshold);
}

}  // namespace

BackgroundScan::BackgroundScan(std::string indexFile, std::vector<std::string> folders,
                               TempoSources tempos, std::function<void()> wake, Say say)
    : indexFile_(std::move(indexFile)),
      folders_(std::move(folders)),
      tempoSources_(std::move(tempos)),
      wake_(std::move(wake)),
      say_(std::move(say)) {
  keepLargeBlocksApart();
  thread_ = std::thread([this] { run(); });
}

BackgroundScan::~BackgroundScan() {
  {
    const std::lock_guard held(keepLock_);
    stop_ = true;
  }
  toKeepChanged_.notify_all();
  thread_.join();
}

void BackgroundScan::KeepTempos(const std::unordered_map<std::string, float>& found) {
  if (found.empty()) return;
  {
    const std::lock_guard held(keepLock_);
    for (const auto& [path, bpm] : found) toKeep_.push_back(Track{path, 0, 0, {}, bpm});
  }
  toKeepChanged_.notify_all();
}

std::optional<TableRows> BackgroundScan::Take() {
  const std::lock_guard held(handoverLock_);
  return std::exchange(handedOver_, std::nullopt);
}

std::optional<std::unordered_map<std::string, float>> BackgroundScan::TakeTempos() {
  const std::lock_guard held(handoverLock_);
  return std::exchange(tempos_, std::nullopt);
}

void BackgroundScan::handOver(TableRows rows,
                              std::optional<std::unordered_map<std::string, float>> tempos) {
  {
    const std::lock_guard held(handoverLock_);
    handedOver_ = std::move(rows);
    if (tempos) tempos_ = std::move(tempos);
  }
  wake_();
}

void BackgroundScan::run() {
  std::optional<LibraryIndex> index;
  try {
    MakePrivateFolder(std::filesystem::path(indexFile_).parent_path().string());
    index.emplace(indexFile_, say_);
    scan(*index);
  } catch (const base::IoError& error) {
    say_(error.what());
  }
  // The walk's and the rescan's copies of every track are gone: their memory goes back to the
  // system rather than staying with the scan's heap, which nothing uses any more.
  ::malloc_trim(0);
  finished_ = true;
  wake_();
  if (index) keepTempos(*index);
}

void BackgroundScan::scan(LibraryIndex& index) {
  // The rows of other folders stay in the index, untouched by this scan.
  std::vector<Track> indexed = index.Tracks();
  KeepTracksOfFolders(indexed, folders_);
  handOver(TableRows(indexed), std::nullopt);
  Rescanned rescanned = Rescan(indexed, folders_, ScanFolders(folders_, say_, stop_), stop_);
  indexed = {};
  if (stop_) return;
  try {
    index.Update(rescanned.read, rescanned.gone);
  } catch (const base::IoError& error) {
    say_(std::string(error.what()) +
         "; the tracks found are shown, and the index is brought up to them at the next scan");
  }
  rescanned.read = {};
  posix::FileSystem files;
  std::vector<const Track*> tracks;
  for (const Track& track : rescanned.tracks) tracks.push_back(&track);
  std::unordered_map<std::string, float> tempos = TrackTempos(tracks, files, tempoSources_, say_);
  tracks = {};
  handOver(TableRows(rescanned.tracks), std::move(tempos));
}

void BackgroundScan::keepTempos(LibraryIndex& index) {
  for (;;) {
    std::vector<Track> found;
    {
      std::unique_lock held(keepLock_);
      toKeepChanged_.wait(held, [this] { return stop_ || !toKeep_.empty(); });
      if (toKeep_.empty()) return;
      found.swap(toKeep_);
    }
    // Each tempo is kept for the file as it is now: a row of another version takes none.
    for (Track& track : found) {
      if (const std::optional<analysis::TrackStamp> stamp = analysis::StampOf(track.path)) {
        track.size = static_cast<std::int64_t>(stamp->size);
        track.mtimeNs = stamp->modifiedNs;
      }
    }
    try {
      index.KeepTempos(found);
    } catch (const base::IoError& error) {
      say_(std::string(error.what()) + "; the tempos found are kept in the tempo cache alone");
    }
  }
}

}  // namespace music_library
