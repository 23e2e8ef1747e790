// A track file's tags through TagLib.
#include "music_library/track_tags.h"

#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v1tag.h>
#include <taglib/oggfile.h>
#include <taglib/tpropertymap.h>

#include <filesystem>

#include "base/text_encoding.h"

namespace music_library {
namespace {

// mpv shows an ID3v1 text's bytes as they stand, up to the first zero and without the blanks
// after it, and its MPRIS script sends each byte that is no part of a UTF-8 character as
// U+FFFD; TagLib would read them as Latin-1.
class Id3v1AsMpvShowsIt final : public TagLib::ID3v1::StringHandler {
 public:
  TagLib::String parse(const TagLib::ByteVector& data) const override {
    std::string_view bytes(data.data(), data.size());
    bytes = bytes.substr(0, bytes.find('\0'));
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    std::string text;
    for (std::size_t at = 0; at < bytes.size();)
      base::appendUtf8(text, base::nextUtf8(bytes, at).value_or(U'\uFFFD'));
    return {text, TagLib::String::UTF8};
  }
};

void readId3v1AsMpvShowsIt() {
  static const Id3v1AsMpvShowsIt handler;
  static const bool set = (TagLib::ID3v1::Tag::setStringHandler(&handler), true);
  (void)set;
}

// mpv (through its demuxers) keeps every value of a repeated Xiph comment, joined by ";", and
// only the first value of an ID3v2 or RIFF text frame.
bool keepsEveryValue(const TagLib::File* file) {
  return dynamic_cast<const TagLib::FLAC::File*>(file) != nullptr ||
         dynamic_cast<const TagLib::Ogg::File*>(file) != nullptr;
}

std::string valueOf(const TagLib::PropertyMap& tags, const char* name, bool everyValue) {
  const auto it = tags.find(name);
  if (it == tags.end() || it->second.isEmpty()) return {};
  if (!everyValue) return it->second.front().to8Bit(true);
  return it->second.toString(";").to8Bit(true);
}

}  // namespace

TrackTags ReadTags(const std::string& path) {
  readId3v1AsMpvShowsIt();
  TrackTags tags;
  const TagLib::FileRef file(path.c_str(), true, TagLib::AudioProperties::Fast);
  if (!file.isNull()) {
    const TagLib::PropertyMap properties = file.file()->properties();
    const bool everyValue = keepsEveryValue(file.file());
    tags.artist = valueOf(properties, "ARTIST", everyValue);
    tags.title = valueOf(properties, "TITLE", everyValue);
    tags.album = valueOf(properties, "ALBUM", everyValue);
    if (const TagLib::AudioProperties* audio = file.audioProperties())
      tags.lengthMs = audio->lengthInMilliseconds();
  }
  if (tags.title.empty()) tags.title = std::filesystem::path(path).filename().string();
  return tags;
}

}  // namespace music_library
