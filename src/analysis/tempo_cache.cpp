// The cache of tempos found.
#include "analysis/tempo_cache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <ostream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "library/checked_file.h"
#include "posix/checked_files.h"

namespace analysis {
namespace {

constexpr std::int64_t NsPerS = 1'000'000'000;
// Round trips a double.
constexpr int BpmDigits = 17;
// How long a writer waits for another's lock before it passes over the cache.
constexpr auto LockWait = std::chrono::seconds(2);
constexpr auto LockRetry = std::chrono::milliseconds(2);
// What a line of this version starts with; a line without it has the last round's layout.
constexpr std::string_view LineVersion = "v2";
constexpr char None = '-';

// A line of the last round: bpm, size, modification time in ns, path; tabs between, the path
// last so that it may hold anything but a line break. A line now: "v2", bpm or '-' for no tempo,
// size, modification time, the sections as "start:bpm" joined by ';' or '-', why there is no
// tempo, path.
struct Entry {
  TrackStamp stamp;
  Analysis analysis;
  bool lastRound = false;
};

std::istringstream classicIn(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  return in;
}

std::optional<Entry> lastRoundEntry(const std::string& line) {
  std::istringstream in = classicIn(line);
  Entry entry;
  double bpm = 0;
  if (!(in >> bpm >> entry.stamp.size >> entry.stamp.modifiedNs) || in.get() != '\t')
    return std::nullopt;
  std::getline(in, entry.stamp.path);
  entry.analysis.bpm = bpm;
  entry.lastRound = true;
  return entry;
}

std::optional<std::vector<Section>> sectionsOf(const std::string& field) {
  std::vector<Section> sections;
  if (field == std::string(1, None)) return sections;
  std::istringstream in = classicIn(field);
  for (std::string part; std::getline(in, part, ';');) {
    std::istringstream numbers = classicIn(part);
    Section section;
    if (!(numbers >> section.startS) || numbers.get() != ':' || !(numbers >> section.bpm))
      return std::nullopt;
    sections.push_back(section);
  }
  return sections;
}

// The whole field as a number.
template <typename Number>
std::optional<Number> numberOf(const std::string& field) {
  std::istringstream in = classicIn(field);
  Number number{};
  if (!(in >> number) || in.get() != std::char_traits<char>::eof()) return std::nullopt;
  return number;
}

std::optional<Entry> entryOf(const std::string& line) {
  std::istringstream in(line);
  std::array<std::string, 6> fields;
  for (std::string& field : fields) {
    if (!std::getline(in, field, '\t')) return lastRoundEntry(line);
  }
  if (fields[0] != LineVersion) return lastRoundEntry(line);
  const bool noTempo = fields[1] == std::string(1, None);
  const auto bpm = numberOf<double>(fields[1]);
  const auto size = numberOf<std::uint64_t>(fields[2]);
  const auto modifiedNs = numberOf<std::int64_t>(fields[3]);
  const auto sections = sectionsOf(fields[4]);
  Entry entry;
  std::getline(in, entry.stamp.path);
  if ((!bpm && !noTempo) || !size || !modifiedNs || !sections || entry.stamp.path.empty())
    return std::nullopt;
  entry.stamp.size = *size;
  entry.stamp.modifiedNs = *modifiedNs;
  entry.analysis = {noTempo ? std::nullopt : bpm, fields[5], *sections};
  return entry;
}

// A reason as one field: no tab or line break in it.
std::string oneField(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

std::string lineOf(const Entry& entry) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setprecision(BpmDigits) << LineVersion << '\t';
  if (entry.analysis.bpm) {
    out << *entry.analysis.bpm;
  } else {
    out << None;
  }
  out << '\t' << entry.stamp.size << '\t' << entry.stamp.modifiedNs << '\t';
  if (entry.analysis.sections.empty()) out << None;
  for (std::size_t i = 0; i < entry.analysis.sections.size(); ++i)
    out << (i == 0 ? "" : ";") << entry.analysis.sections[i].startS << ':'
        << entry.analysis.sections[i].bpm;
  out << '\t' << oneField(entry.analysis.failure) << '\t' << entry.stamp.path;
  return out.str();
}

// The writers' lock on its own file, which the rename never replaces; held while this lives.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path)
      : descriptor_(
            ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0600)) {
    if (descriptor_ < 0) {
      why_ = std::strerror(errno);
      return;
    }
    const auto end = std::chrono::steady_clock::now() + LockWait;
    while (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() > end) {
        why_ = errno == EWOULDBLOCK ? "another writer holds its lock" : std::strerror(errno);
        return;
      }
      std::this_thread::sleep_for(LockRetry);
    }
  }
  ~WriterLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  // Why the lock is not held; empty when it is.
  const std::string& why() const { return why_; }

 private:
  int descriptor_;
  std::string why_;
};

}  // namespace

// The lines said, so that each is said once.
struct TempoCache::Said {
  std::mutex mutex;
  std::set<std::string> lines;
};

std::optional<TrackStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) return std::nullopt;
  return TrackStamp{
      absolute.lexically_normal().string(), static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * NsPerS + status.st_mtim.tv_nsec};
}

TempoCache::TempoCache(std::string file, std::ostream& errors)
    : file_(std::move(file)), errors_(errors), said_(std::make_shared<Said>()) {}

std::string TempoCache::DefaultFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A value that is not an absolute path is passed over, and HOME is tried next.
  if (cache != nullptr && *cache == '/') return std::string(cache) + "/corvane/tempos";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return std::string(home) + "/.cache/corvane/tempos";
  return "";
}

void TempoCache::tell(const std::string& line) const {
  const std::scoped_lock lock(said_->mutex);
  if (said_->lines.insert(line).second) errors_ << line << '\n' << std::flush;
}

// The whole file, read as every file of the program is read: without waiting (a FIFO in its place
// has no writer), a regular file only (not a link to a device), at most 64 MiB.
std::string TempoCache::text() const {
  try {
    return posix::readWholeFile(file_, MostCacheBytes, "the tempo cache");
  } catch (const library::FileTooLarge&) {
    const std::string aside = file_ + ".too-large";
    if (std::rename(file_.c_str(), aside.c_str()) == 0) {
      tell("corvane: the tempo cache " + file_ + " is larger than 64 MiB: set aside as " + aside +
           ", started anew");
    } else {
      tell("corvane: the tempo cache " + file_ +
           " is larger than 64 MiB and cannot be set aside: " + std::strerror(errno));
    }
  } catch (const base::IoError& error) {
    if (error.code() != ENOENT) tell("corvane: " + std::string(error.what()));
  }
  return "";
}

std::optional<Analysis> TempoCache::find(const TrackStamp& stamp) const {
  std::optional<Analysis> found;
  forEach([&](const TrackStamp& stored, const Analysis& analysis) {
    if (stored == stamp) found = analysis;
    return !found;
  });
  return found;
}

void TempoCache::forEach(
    const std::function<bool(const TrackStamp&, const Analysis&)>& visit) const {
  if (file_.empty()) return;
  std::istringstream in(text());
  for (std::string line; std::getline(in, line);) {
    const auto entry = entryOf(line);
    if (entry && !entry->lastRound && !visit(entry->stamp, entry->analysis)) return;
  }
}

// The whole file is written anew beside the old one and renamed over it, so that a reader sees
// the old or the new one; the lock keeps another writer's change from being lost meanwhile.
void TempoCache::store(const TrackStamp& stamp, const Analysis& analysis) const {
  if (file_.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), error);
  const WriterLock lock(file_ + ".lock");
  if (!lock.why().empty()) {
    tell("corvane: the tempo cache " + file_ + " cannot be written: " + lock.why());
    return;
  }
  std::istringstream in(text());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    const auto entry = entryOf(line);
    if (entry && entry->stamp.path != stamp.path) lines.push_back(line);
  }
  lines.push_back(lineOf({stamp, analysis}));
  std::string written;
  for (const std::string& line : lines) written += line + '\n';
  try {
    posix::replaceWholeFile(file_, written);
  } catch (const base::IoError& failure) {
    tell("corvane: the tempo cache " + file_ + " cannot be written: " + failure.what());
  }
}

}  // namespace analysis
