// The library's search and order.
#include "music_library/track_table.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <unordered_map>

#include "music_library/search_text.h"

namespace music_library {

namespace {

TableRow rowOf(Track track) {
  TableRow row;
  const auto append = [&row](std::string_view text) {
    row.folded += FoldedForSearch(text);
    row.folded += '\n';
    return static_cast<std::uint32_t>(row.folded.size());
  };
  row.titleAt = append(track.tags.artist);
  row.albumAt = append(track.tags.title);
  row.nameAt = append(track.tags.album);
  append(std::filesystem::path(track.path).filename().string());
  row.folded.shrink_to_fit();
  row.track = std::move(track);
  return row;
}

}  // namespace

std::vector<TableRow> TableRows(std::vector<Track> tracks) {
  const auto byPath = [](const Track& a, const Track& b) { return a.path < b.path; };
  if (!std::is_sorted(tracks.begin(), tracks.end(), byPath))
    std::sort(tracks.begin(), tracks.end(), byPath);
  std::vector<TableRow> rows;
  rows.reserve(tracks.size());
  for (Track& track : tracks) rows.push_back(rowOf(std::move(track)));
  return rows;
}

void TrackTable::SetTracks(std::vector<TableRow> rows) {
  std::unordered_map<std::string, float> tempos;
  for (const Row& row : rows_)
    if (row.bpm > 0) tempos.emplace(row.track.path, row.bpm);
  rows_ = std::move(rows);
  if (!tempos.empty()) {
    for (Row& row : rows_)
      if (const auto it = tempos.find(row.track.path); it != tempos.end()) row.bpm = it->second;
  }
  sort();
}

void TrackTable::SetTempos(const std::unordered_map<std::string, float>& tempos) {
  if (tempos.empty()) return;
  for (Row& row : rows_) {
    if (const auto it = tempos.find(row.track.path); it != tempos.end()) row.bpm = it->second;
  }
  if (column_ == Column::Tempo) sort();
}

std::size_t TrackTable::countWithoutTempo() const {
  return static_cast<std::size_t>(
      std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return row.bpm <= 0; }));
}

std::vector<std::string> TrackTable::pathsWithoutTempo(std::size_t& from, std::size_t count) const {
  std::vector<std::string> paths;
  for (; from < rows_.size() && paths.size() < count; ++from)
    if (rows_[from].bpm <= 0) paths.push_back(rows_[from].track.path);
  return paths;
}

int TrackTable::rowOf(const std::string& path) const {
  for (std::size_t row = 0; row < shown_.size(); ++row)
    if (rows_[shown_[row]].track.path == path) return static_cast<int>(row);
  return -1;
}

void TrackTable::Search(std::string_view text) {
  const std::string folded = FoldedForSearch(text);
  // Typing on only narrows what is found: every word of the longer text holds a word of the
  // shorter one, so the rows found already are the only ones to look through.
  const bool narrows = folded.starts_with(searched_) && !searched_.empty();
  searched_ = folded;
  words_ = SearchWords(text);
  filter(narrows ? std::vector<std::uint32_t>(shown_) : sorted_);
}

void TrackTable::SortBy(Column column) {
  descending_ = column == column_ ? !descending_ : false;
  column_ = column;
  sort();
}

std::string_view TrackTable::field(const Row& row, Column column) const {
  const std::string_view all = row.folded;
  switch (column) {
    case Column::Artist: return all.substr(0, row.titleAt - 1);
    case Column::Title: return all.substr(row.titleAt, row.albumAt - row.titleAt - 1);
    case Column::Album: return all.substr(row.albumAt, row.nameAt - row.albumAt - 1);
    case Column::Length:
    case Column::Tempo: break;
  }
  return {};
}

bool TrackTable::before(std::uint32_t a, std::uint32_t b) const {
  const Row& x = rows_[a];
  const Row& y = rows_[b];
  int order = 0;
  switch (column_) {
    case Column::Length:
      order = (x.track.tags.lengthMs > y.track.tags.lengthMs) -
              (x.track.tags.lengthMs < y.track.tags.lengthMs);
      break;
    case Column::Tempo:
      if ((x.bpm > 0) != (y.bpm > 0)) return x.bpm > 0;
      order = (x.bpm > y.bpm) - (x.bpm < y.bpm);
      break;
    default: order = field(x, column_).compare(field(y, column_)); break;
  }
  if (order == 0) return a < b;  // the rows lie in path order
  return descending_ ? order > 0 : order < 0;
}

void TrackTable::sort() {
  sorted_.resize(rows_.size());
  std::iota(sorted_.begin(), sorted_.end(), 0U);
  std::sort(sorted_.begin(), sorted_.end(),
            [this](std::uint32_t a, std::uint32_t b) { return before(a, b); });
  filter(sorted_);
}

void TrackTable::filter(const std::vector<std::uint32_t>& from) {
  shown_.clear();
  for (const std::uint32_t at : from) {
    const std::string_view text = rows_[at].folded;
    if (std::all_of(words_.begin(), words_.end(), [text](const std::string& word) {
          return text.find(word) != std::string_view::npos;
        }))
      shown_.push_back(at);
  }
}

}  // namespace music_library
