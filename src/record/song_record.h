// The 61-byte record of the song file: one song's title, length, BPM and cue point.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace library {

constexpr const char* SongFileName = "Songs.CVN";
constexpr std::size_t MaxTitleLength = 40;
constexpr std::size_t RecordSize = 61;

using RecordBytes = std::array<std::uint8_t, RecordSize>;

// In memory as on disk, field by field; the bytes on disk are packed little-endian (offsets
// 0 title length, 1 title text, 41 Length, 45 Bpm, 49 Cue, 53 Spare1, 57 Spare2) and come
// only from encodeRecord/decodeRecord, never from this struct's layout.
struct SongRecord {
  // Number of title characters, 0 to 40; a stored value above 40 is read as 40.
  std::uint8_t titleLength = 0;
  std::array<char, MaxTitleLength> title{};
  std::int32_t length = 0;  // seconds, as the player reported it
  float bpm = 0;            // carried bit for bit, NaN and infinities included
  std::int32_t cue = 0;     // milliseconds from the start of the song
  std::int32_t spare1 = 0;
  std::int32_t spare2 = 0;

  // The title as a string, its length clamped to 40.
  std::string titleText() const;
  // Sets the title to `text` cut to its first 40 characters; the bytes after it become 0.
  void setTitle(std::string_view text);
};

// Both clamp the title length to 40; the other fields go bit for bit.
RecordBytes encodeRecord(const SongRecord& record);
SongRecord decodeRecord(const RecordBytes& bytes);

// The title of an encoded record, its length clamped to 40.
std::string_view titleOf(const RecordBytes& bytes);

// Title order: unsigned bytes from the first on, the first difference decides, a prefix
// before the longer title; no case folding, no locale. Negative, 0 or positive.
int compareTitles(std::string_view a, std::string_view b);

}  // namespace library
