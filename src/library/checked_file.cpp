// The song file's checked file actions and the words of their failures.
#include "library/checked_file.h"

#include <utility>

#include "base/errors.h"

namespace library {
namespace {

std::string failureText(platform::FileSystem& files, platform::SystemError error,
                        std::string_view action, const std::string& path, std::string_view detail) {
  std::string text = "cannot ";
  text += action;
  text += " " + path;
  text += detail;
  text += ": " + files.describe(error) + " (" + std::to_string(error) + ")";
  return text;
}

}  // namespace

void check(platform::FileSystem& files, platform::SystemError error, std::string_view action,
           const std::string& path, std::string_view detail) {
  if (error != 0) throw base::IoError(error, failureText(files, error, action, path, detail));
}

CheckedFile::CheckedFile(platform::FileSystem& files, std::unique_ptr<platform::File> file,
                         std::string path)
    : files_(files), file_(std::move(file)), path_(std::move(path)) {}

void CheckedFile::check(platform::SystemError error, std::string_view action,
                        std::string_view detail) {
  library::check(files_, error, action, path_, detail);
}

std::uint64_t CheckedFile::size() {
  std::uint64_t bytes = 0;
  check(file_->size(bytes), "read the size of");
  return bytes;
}

void CheckedFile::seek(std::uint64_t offset) {
  check(file_->seek(offset), "seek in");
}

void CheckedFile::read(void* buffer, std::size_t count) {
  std::size_t got = 0;
  check(file_->read(buffer, count, got), "read");
}

void CheckedFile::write(const void* buffer, std::size_t count) {
  check(file_->write(buffer, count), "write");
}

void CheckedFile::flush() {
  check(file_->flush(), "flush", " to the disk");
}

void CheckedFile::close() {
  check(file_->close(), "close");
}

void CheckedFile::lockForWriting(std::uint32_t waitMs) {
  const platform::SystemError error = file_->lockForWriting(waitMs);
  if (error == 0) return;
  check(error, "lock", " for writing within " + std::to_string((waitMs + 999) / 1000) + " s");
}

bool CheckedFile::isNamed() {
  bool named = false;
  check(file_->isNamed(path_, named), "look up");
  return named;
}

RecordBytes CheckedFile::readRecordAt(std::uint64_t index, std::uint64_t length) {
  const std::uint64_t offset = index * RecordSize;
  seek(offset);
  RecordBytes bytes{};
  std::size_t got = 0;
  const platform::SystemError error = file_->read(bytes.data(), bytes.size(), got);
  if (error != 0 && got < RecordSize && offset + got == length) {
    throw base::IoError(error, "cannot read " + path_ + ": it ends in a partial record, " +
                                   std::to_string(got) + " of " + std::to_string(RecordSize) +
                                   " bytes after " + std::to_string(index) + " whole records");
  }
  check(error, "read");
  return bytes;
}

CheckedFile openChecked(platform::FileSystem& files, Opening open, const std::string& path) {
  std::unique_ptr<platform::File> file;
  check(files, (files.*open)(path, file), "open", path);
  return CheckedFile(files, std::move(file), path);
}

}  // namespace library
