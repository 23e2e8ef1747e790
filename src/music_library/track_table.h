// The library's tracks as the window lists them: those the search finds, in the order of the
// column sorted by.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "music_library/track.h"

namespace music_library {

enum class Column { Artist, Title, Album, Length, Tempo };

// The tracks made ready for the table, in path order, on any thread: folding 100,000 tracks
// takes the time of several frames, which the window's thread is spared. The texts of every
// track lie in one block and their folded copies in another, which the search runs through, so
// that a track takes its bytes and a few offsets rather than a string of its own for each field.
class TableRows {
 public:
  TableRows() = default;
  explicit TableRows(const std::vector<Track>& tracks);

  std::size_t size() const { return rows_.size(); }
  Track track(std::size_t row) const;
  std::string path(std::size_t row) const;
  bool isPath(std::size_t row, std::string_view path) const {
    return comparePath(rows_[row], path) == 0;
  }
  // Artist, title, album and file name, folded, each ended by '\n'.
  std::string_view folded(std::size_t row) const;
  std::string_view foldedField(std::size_t row, Column column) const;
  int lengthMs(std::size_t row) const { return rows_[row].lengthMs; }
  // The row of the track of that path; size() when there is none.
  std::size_t rowOf(std::string_view path) const;

 private:
  // The texts of a row, one after another from where it starts in the block, its folder's text
  // before them, shared with the rows before it in that folder; the folded ones the same way in
  // the folded block.
  enum Text { Name, Artist, Title, Album, FoldedArtist, FoldedTitle, FoldedAlbum, FoldedName };
  struct Row {
    std::uint32_t folderAt = 0;  // its folder with the last '/'
    std::uint32_t folderEnd = 0;
    std::uint32_t at = 0;                              // where its first text starts
    std::uint32_t foldedAt = 0;                        // where its first folded text starts
    std::array<std::uint32_t, FoldedName + 1> ends{};  // where each text ends
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    int lengthMs = 0;
  };
  std::string_view text(const Row& row, Text which) const;
  std::string_view folderOf(const Row& row) const;
  // Like std::string_view::compare of the row's path with `path`.
  int comparePath(const Row& row, std::string_view path) const;
  void append(const Track& track);

  std::string block_;
  std::string folded_;
  std::vector<Row> rows_;
};

class TrackTable {
 public:
  // Takes a new set of tracks, keeping the search, the order and the tempos of tracks whose
  // path stays.
  void SetTracks(TableRows rows);
  // The search as the DJ has typed it: every word must be part of the artist, the title, the
  // album or the file's name, case and Latin accents ignored.
  void Search(std::string_view text);
  // Sorts by the column; the column sorted by already is sorted the other way. Equal values
  // keep the order of their paths; blanks (no tempo) come last either way.
  void SortBy(Column column);
  // Tempos in BPM by path, as the tempo column shows them; a track not named keeps its own.
  void SetTempos(const std::unordered_map<std::string, float>& tempos);

  std::size_t size() const { return shown_.size(); }
  std::size_t total() const { return rows_.size(); }
  Track track(std::size_t row) const { return rows_.track(shown_[row]); }
  // The tempo in BPM of the row's track, 0 while it has none.
  float tempo(std::size_t row) const { return bpms_[shown_[row]]; }
  Column sortColumn() const { return column_; }
  // The tracks without a tempo, found or not.
  std::size_t countWithoutTempo() const;
  // At most `count` paths of tracks without a tempo, from the track `from` on in path order,
  // `from` moved past them.
  std::vector<std::string> pathsWithoutTempo(std::size_t& from, std::size_t count) const;
  // The row showing the track of that path; -1 when none does.
  int rowOf(const std::string& path) const;
  bool descending() const { return descending_; }

 private:
  bool before(std::uint32_t a, std::uint32_t b) const;
  void sort();
  void filter(const std::vector<std::uint32_t>& from);

  TableRows rows_;                     // in path order
  std::vector<float> bpms_;            // by row, 0 for none
  std::vector<std::uint32_t> sorted_;  // every row, in the order sorted by
  std::vector<std::uint32_t> shown_;   // the rows found, in that order
  std::vector<std::string> words_;
  std::string searched_;  // the search's folded text, to narrow from as the DJ types on
  Column column_ = Column::Artist;
  bool descending_ = false;
};

}  // namespace music_library
