// The library's search and order.
#include "music_library/track_table.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "music_library/search_text.h"

namespace music_library {

namespace {

// A path's folder, with its last '/', and its file's name.
std::pair<std::string_view, std::string_view> folderAndName(std::string_view path) {
  // When there is no '/', rfind gives npos, and adding 1 wraps it to 0, so the folder is empty and
  // the whole path is the name. "/m/a.mp3" has its last '/' at 2, so it splits into "/m/" and
  // "a.mp3".
  const std::size_t name = path.rfind('/') + 1;  // 0 without a '/'
  return {path.substr(0, name), path.substr(name)};
}

// The rows in path order, as indexes into the tracks.
std::vector<std::uint32_t> pathOrder(const std::vector<Track>& tracks) {
  std::vector<std::uint32_t> order(tracks.size());
  std::iota(order.begin(), order.end(), 0U);
  const auto byPath = [&tracks](std::uint32_t a, std::uint32_t b) {
    return tracks[a].path < tracks[b].path;
  };
  // Tracks that already come in path order cost one pass here instead of a sort.
  if (!std::is_sorted(order.begin(), order.end(), byPath))
    std::sort(order.begin(), order.end(), byPath);
  return order;
}

}  // namespace

// Works in two passes over the same order: the first adds up the bytes, the second appends. Path
// order matters beyond the display: append shares a folder's text only with the row just before,
// and rowOf searches by halves.
TableRows::TableRows(const std::vector<Track>& tracks) {
  const std::vector<std::uint32_t> order = pathOrder(tracks);
  // Folding never makes a text longer (each folded letter takes at most the bytes it had), so
  // the blocks are made once at their full size.
  std::size_t bytes = 0;
  std::size_t folded = 0;
  std::string_view lastFolder;
  for (const std::uint32_t at : order) {
    const TrackTags& tags = tracks[at].tags;
    const auto [folder, name] = folderAndName(tracks[at].path);
    const std::size_t own =
        tags.artist.size() + tags.title.size() + tags.album.size() + name.size();
    // Counts a folder only where it changes, the same rule by which append stores it.
    bytes += own + (folder != lastFolder ? folder.size() : 0);
    folded += own + 4;  // each ended by '\n'
    lastFolder = folder;
  }
  block_.reserve(bytes);
  folded_.reserve(folded);
  rows_.reserve(tracks.size());
  for (const std::uint32_t at : order) append(tracks[at]);
}

void TableRows::append(const Track& track) {
  const auto [folder, name] = folderAndName(track.path);
  Row& row = rows_.emplace_back();
  // The tracks of a folder lie one after another in path order: they share its text.
  if (rows_.size() > 1 && folderOf(rows_[rows_.size() - 2]) == folder) {
    row.folderAt = rows_[rows_.size() - 2].folderAt;
    row.folderEnd = rows_[rows_.size() - 2].folderEnd;
  } else {
    row.folderAt = static_cast<std::uint32_t>(block_.size());
    block_ += folder;
    row.folderEnd = static_cast<std::uint32_t>(block_.size());
  }
  row.at = static_cast<std::uint32_t>(block_.size());
  row.foldedAt = static_cast<std::uint32_t>(folded_.size());
  std::size_t at = 0;
  // The calls to add and addFolded below must follow the order of the enum Text, because `at`
  // counts up through `ends` while text() looks the ends up by enum value. With the folder "/m/"
  // at the block's start, the name "a.mp3" starts at 3 and ends at 8, and the artist "Abba" then
  // ends at 12.
  const auto add = [&](std::string_view text) {
    block_ += text;
    row.ends[at++] = static_cast<std::uint32_t>(block_.size());
  };
  const auto addFolded = [&](std::string_view text) {
    folded_ += FoldedForSearch(text);
    folded_ += '\n';
    row.ends[at++] = static_cast<std::uint32_t>(folded_.size());
  };
  add(name);
  add(track.tags.artist);
  add(track.tags.title);
  add(track.tags.album);
  addFolded(track.tags.artist);
  addFolded(track.tags.title);
  addFolded(track.tags.album);
  addFolded(name);
  row.size = track.size;
  row.mtimeNs = track.mtimeNs;
  row.lengthMs = track.tags.lengthMs;
}

std::string_view TableRows::folderOf(const Row& row) const {
  return std::string_view(block_).substr(row.folderAt, row.folderEnd - row.folderAt);
}

// A text starts where the one before it ends, so only its end is stored. Name and FoldedArtist are
// the first in their blocks and have no such predecessor, so their starts come from `at` and
// `foldedAt`.
std::string_view TableRows::text(const Row& row, Text which) const {
  const std::string_view block = which >= FoldedArtist ? folded_ : block_;
  std::uint32_t start = row.at;
  if (which == FoldedArtist) {
    start = row.foldedAt;
  } else if (which != Name) {
    start = row.ends[which - 1];
  }
  return block.substr(start, row.ends[which] - start);
}

// Builds a Track with its own copies of the texts. Its tempo stays 0, since the rows hold none;
// TrackTable keeps the tempos in bpms_.
Track TableRows::track(std::size_t row) const {
  const Row& at = rows_[row];
  return Track{path(row), at.size, at.mtimeNs,
               TrackTags{std::string(text(at, Artist)), std::string(text(at, Title)),
                         std::string(text(at, Album)), at.lengthMs}};
}

// One view over all four folded texts with their '\n's, so that a single find covers the row and a
// word without a '\n' cannot match across two fields.
std::string_view TableRows::folded(std::size_t row) const {
  const Row& at = rows_[row];
  return std::string_view(folded_).substr(at.foldedAt, at.ends[FoldedName] - at.foldedAt);
}

std::string_view TableRows::foldedField(std::size_t row, Column column) const {
  std::string_view field;
  switch (column) {
    case Column::Artist: field = text(rows_[row], FoldedArtist); break;
    case Column::Title: field = text(rows_[row], FoldedTitle); break;
    case Column::Album: field = text(rows_[row], FoldedAlbum); break;
    case Column::Length:
    case Column::Tempo: return {};
  }
  // Length and Tempo have returned by now: they have no folded text, and remove_suffix must not be
  // called on an empty view. The other fields hold at least their '\n'.
  field.remove_suffix(1);  // its '\n'
  return field;
}

std::string TableRows::path(std::size_t row) const {
  return std::string(folderOf(rows_[row])).append(text(rows_[row], Name));
}

int TableRows::comparePath(const Row& row, std::string_view path) const {
  // The folder against as much of the path, then the name against the rest.
  const std::string_view folder = folderOf(row);
  if (const int order = folder.compare(path.substr(0, folder.size())); order != 0) return order;
  // The folder was equal to the path's start, so the path is at least as long as the folder and
  // this substr cannot throw.
  return text(row, Name).compare(path.substr(folder.size()));
}

std::size_t TableRows::rowOf(std::string_view path) const {
  // The binary search relies on comparePath ordering paths just as pathOrder's string comparison
  // did.
  const auto row = std::lower_bound(
      rows_.begin(), rows_.end(), path,
      [this](const Row& at, std::string_view wanted) { return comparePath(at, wanted) < 0; });
  return row != rows_.end() && comparePath(*row, path) == 0
             ? static_cast<std::size_t>(row - rows_.begin())
             : rows_.size();
}

void TrackTable::SetTracks(TableRows rows) {
  // Tempos are held by row number, which changes with the new set, so each is carried over by its
  // path. This must happen before rows_ is replaced, as the old paths are read from it.
  std::vector<float> bpms(rows.size(), 0.0F);
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (bpms_[row] <= 0) continue;
    if (const std::size_t at = rows.rowOf(rows_.path(row)); at < rows.size()) bpms[at] = bpms_[row];
  }
  rows_ = std::move(rows);
  bpms_ = std::move(bpms);
  sort();
}

void TrackTable::SetTempos(const std::unordered_map<std::string, float>& tempos) {
  if (tempos.empty()) return;
  for (const auto& [path, bpm] : tempos)
    if (const std::size_t at = rows_.rowOf(path); at < rows_.size()) bpms_[at] = bpm;
  // Tempos affect neither the search nor the order by another column, so only the tempo column
  // needs sorting again.
  if (column_ == Column::Tempo) sort();
}

std::size_t TrackTable::countWithoutTempo() const {
  return static_cast<std::size_t>(
      std::count_if(bpms_.begin(), bpms_.end(), [](float bpm) { return bpm <= 0; }));
}

std::vector<std::string> TrackTable::pathsWithoutTempo(std::size_t& from, std::size_t count) const {
  std::vector<std::string> paths;
  // `from` moves past a row before the count is checked again, so the next call resumes after the
  // last path taken. With tempos 0, 120, 0, 0 and a count of 2 from row 0, it returns rows 0 and 2
  // and leaves `from` at 3.
  for (; from < rows_.size() && paths.size() < count; ++from)
    if (bpms_[from] <= 0) paths.emplace_back(rows_.path(from));
  return paths;
}

// Looks through the shown rows only, so a track the search hides gives -1.
int TrackTable::rowOf(const std::string& path) const {
  for (std::size_t row = 0; row < shown_.size(); ++row)
    if (rows_.isPath(shown_[row], path)) return static_cast<int>(row);
  return -1;
}

void TrackTable::Search(std::string_view text) {
  const std::string folded = FoldedForSearch(text);
  // Typing on only narrows what is found: every word of the longer text holds a word of the
  // shorter one, so the rows found already are the only ones to look through.
  const bool narrows = folded.starts_with(searched_) && !searched_.empty();
  searched_ = folded;
  words_ = SearchWords(text);
  // filter clears shown_ before it reads its input, so shown_ must be passed as a copy. Both lists
  // are already in sort order, so nothing is sorted again. Going from "ab" to "abc" looks through
  // shown_; from "ab" to "b" goes back to sorted_.
  filter(narrows ? std::vector<std::uint32_t>(shown_) : sorted_);
}

void TrackTable::SortBy(Column column) {
  descending_ = column == column_ ? !descending_ : false;
  column_ = column;
  sort();
}

bool TrackTable::before(std::uint32_t a, std::uint32_t b) const {
  int order = 0;
  switch (column_) {
    case Column::Length:
      order = (rows_.lengthMs(a) > rows_.lengthMs(b)) - (rows_.lengthMs(a) < rows_.lengthMs(b));
      break;
    case Column::Tempo:
      // Returns before descending_ is applied, which keeps tracks without a tempo last in both
      // directions.
      if ((bpms_[a] > 0) != (bpms_[b] > 0)) return bpms_[a] > 0;
      order = (bpms_[a] > bpms_[b]) - (bpms_[a] < bpms_[b]);
      break;
    default: order = rows_.foldedField(a, column_).compare(rows_.foldedField(b, column_)); break;
  }
  // Also independent of the direction. Since two different rows never compare equal, the result of
  // std::sort is fully determined although it is not a stable sort.
  if (order == 0) return a < b;  // the rows lie in path order
  return descending_ ? order > 0 : order < 0;
}

// Rebuilds sorted_ from the row numbers, then shown_ from it with the current words. It must run
// whenever rows_ changes, as both lists hold row numbers.
void TrackTable::sort() {
  sorted_.resize(rows_.size());
  std::iota(sorted_.begin(), sorted_.end(), 0U);
  std::sort(sorted_.begin(), sorted_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
  filter(sorted_);
}

// Keeps the order of `from`, which must not be shown_ itself. Without any words all_of is true, so
// every row given is shown.
void TrackTable::filter(const std::vector<std::uint32_t>& from) {
  shown_.clear();
  for (const std::uint32_t at : from) {
    const std::string_view text = rows_.folded(at);
    if (std::all_of(words_.begin(), words_.end(), [text](const std::string& word) {
          return text.find(word) != std::string_view::npos;
        }))
      shown_.push_back(at);
  }
}

}  // namespace music_library
