// The cache of tempos found.
#include "analysis/tempo_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <vector>

namespace analysis {
namespace {

constexpr std::int64_t NsPerS = 1'000'000'000;
// Round trips a double.
constexpr int BpmDigits = 17;

// A line: bpm, size, modification time in ns, path; tabs between, the path last so that it may
// hold anything but a line break.
struct Entry {
  TrackStamp stamp;
  double bpm = 0;
};

std::optional<Entry> entryOf(const std::string& line) {
  std::istringstream in(line);
  Entry entry;
  in.imbue(std::locale::classic());
  if (!(in >> entry.bpm >> entry.stamp.size >> entry.stamp.modifiedNs) || in.get() != '\t')
    return std::nullopt;
  std::getline(in, entry.stamp.path);
  return entry;
}

std::string lineOf(const Entry& entry) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::setprecision(BpmDigits) << entry.bpm << '\t' << entry.stamp.size << '\t'
      << entry.stamp.modifiedNs << '\t' << entry.stamp.path;
  return out.str();
}

}  // namespace

std::optional<TrackStamp> StampOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return TrackStamp{
      path, static_cast<std::uint64_t>(status.st_size),
      static_cast<std::int64_t>(status.st_mtim.tv_sec) * NsPerS + status.st_mtim.tv_nsec};
}

TempoCache::TempoCache(std::string file, std::ostream& errors)
    : file_(std::move(file)), errors_(errors) {}

std::string TempoCache::DefaultFile() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && *cache == '/') return std::string(cache) + "/corvane/tempos";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return std::string(home) + "/.cache/corvane/tempos";
  return "";
}

std::optional<double> TempoCache::find(const TrackStamp& stamp) const {
  std::optional<double> found;
  forEach([&](const TrackStamp& stored, double bpm) {
    if (stored == stamp) found = bpm;
    return !found;
  });
  return found;
}

void TempoCache::forEach(const std::function<bool(const TrackStamp&, double)>& visit) const {
  if (file_.empty()) return;
  std::ifstream in(file_);
  if (!in) {
    if (errno != ENOENT)
      errors_ << "corvane: the tempo cache " << file_ << " cannot be read: " << std::strerror(errno)
              << '\n';
    return;
  }
  for (std::string line; std::getline(in, line);) {
    const auto entry = entryOf(line);
    if (entry && !visit(entry->stamp, entry->bpm)) return;
  }
}

// The whole file is written anew beside the old one and renamed over it, so that a reader sees
// the old or the new one.
void TempoCache::store(const TrackStamp& stamp, double bpm) const {
  if (file_.empty()) return;
  std::vector<std::string> lines;
  if (std::ifstream in(file_); in) {
    for (std::string line; std::getline(in, line);) {
      const auto entry = entryOf(line);
      if (entry && entry->stamp.path != stamp.path) lines.push_back(line);
    }
  }
  lines.push_back(lineOf({stamp, bpm}));
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), error);
  const std::string written = file_ + ".new." + std::to_string(::getpid());
  std::ofstream out(written, std::ios::trunc);
  for (const std::string& line : lines) out << line << '\n';
  out.close();
  if (!out || std::rename(written.c_str(), file_.c_str()) != 0) {
    errors_ << "corvane: the tempo cache " << file_
            << " cannot be written: " << std::strerror(errno) << '\n';
    std::remove(written.c_str());
  }
}

}  // namespace analysis
