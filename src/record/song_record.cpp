// Encoding and decoding of song records, and the title order of the song file.
#include "record/song_record.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace library {
namespace {

// Converts a song record between its in-memory struct and a fixed array of bytes, and orders
// titles. encodeRecord and decodeRecord mirror each other through these offsets, so a field
// changed in one must change in the other. Numbers pass through the uint32 helpers, which work by
// shifts and so give the same bytes on any host. A length taken from a record or its bytes goes
// through clampedLength before use, so a length byte of 200 cannot carry a read past the title.
constexpr std::size_t TitleOffset = 1;
constexpr std::size_t LengthOffset = 41;
constexpr std::size_t BpmOffset = 45;
constexpr std::size_t CueOffset = 49;
constexpr std::size_t Spare1Offset = 53;
constexpr std::size_t Spare2Offset = 57;

// The low byte goes first: 300 (0x0000012C) is stored as 2C 01 00 00.
void putUint32(RecordBytes& bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

std::uint32_t getUint32(const RecordBytes& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Widened before the shift: a plain byte would promote to signed int, and 0x80 or more shifted
    // by 24 reaches its sign bit.
    value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  }
  return value;
}

void putInt32(RecordBytes& bytes, std::size_t offset, std::int32_t value) {
  putUint32(bytes, offset, static_cast<std::uint32_t>(value));
}

std::int32_t getInt32(const RecordBytes& bytes, std::size_t offset) {
  return static_cast<std::int32_t>(getUint32(bytes, offset));
}

std::size_t clampedLength(std::uint8_t titleLength) {
  return std::min<std::size_t>(titleLength, MaxTitleLength);
}

}  // namespace

std::string SongRecord::titleText() const {
  return std::string(title.data(), clampedLength(titleLength));
}

void SongRecord::setTitle(std::string_view text) {
  const std::size_t kept = std::min(text.size(), MaxTitleLength);
  // encodeRecord copies the whole array whatever the length, so the tail of a longer old title
  // would otherwise end up in the bytes.
  title.fill(0);
  std::copy_n(text.data(), kept, title.data());
  titleLength = static_cast<std::uint8_t>(kept);
}

RecordBytes encodeRecord(const SongRecord& record) {
  RecordBytes bytes{};
  bytes[0] = static_cast<std::uint8_t>(clampedLength(record.titleLength));
  std::memcpy(bytes.data() + TitleOffset, record.title.data(), MaxTitleLength);
  putInt32(bytes, LengthOffset, record.length);
  putUint32(bytes, BpmOffset, std::bit_cast<std::uint32_t>(record.bpm));
  putInt32(bytes, CueOffset, record.cue);
  putInt32(bytes, Spare1Offset, record.spare1);
  putInt32(bytes, Spare2Offset, record.spare2);
  return bytes;
}

SongRecord decodeRecord(const RecordBytes& bytes) {
  SongRecord record;
  record.titleLength = static_cast<std::uint8_t>(clampedLength(bytes[0]));
  std::memcpy(record.title.data(), bytes.data() + TitleOffset, MaxTitleLength);
  record.length = getInt32(bytes, LengthOffset);
  record.bpm = std::bit_cast<float>(getUint32(bytes, BpmOffset));
  record.cue = getInt32(bytes, CueOffset);
  record.spare1 = getInt32(bytes, Spare1Offset);
  record.spare2 = getInt32(bytes, Spare2Offset);
  return record;
}

std::string_view titleOf(const RecordBytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data() + TitleOffset),
                          clampedLength(bytes[0]));
}

int compareTitles(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Where char is signed, an uncast 0xE9 would be negative and sort before 'A' (0x41).
    const auto left = static_cast<unsigned char>(a[i]);
    const auto right = static_cast<unsigned char>(b[i]);
    if (left != right) return left < right ? -1 : 1;
  }
  // The common part is equal, so length decides: "Ab" comes before "Abc".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace library
