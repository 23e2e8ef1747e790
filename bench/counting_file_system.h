// The real file system of the Linux host, counting the bytes that go through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "posix/file_system.h"

namespace bench {

class CountingFileSystem final : public platform::FileSystem {
 public:
  std::uint64_t bytesRead() const { return bytesRead_; }
  std::uint64_t bytesWritten() const { return bytesWritten_; }

  platform::SystemError openExisting(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override {
    return wrap(real_.openExisting(name, file), file);
  }
  platform::SystemError create(const std::string& name,
                               std::unique_ptr<platform::File>& file) override {
    return wrap(real_.create(name, file), file);
  }
  platform::SystemError openOrCreate(const std::string& name,
                                     std::unique_ptr<platform::File>& file) override {
    return wrap(real_.openOrCreate(name, file), file);
  }
  platform::SystemError replace(const std::string& from, const std::string& to) override {
    return real_.replace(from, to);
  }
  platform::SystemError remove(const std::string& name) override { return real_.remove(name); }
  platform::SystemError exists(const std::string& name, bool& found) override {
    return real_.exists(name, found);
  }

 private:
  class File final : public platform::File {
   public:
    File(CountingFileSystem& files, std::unique_ptr<platform::File> real)
        : files_(files), real_(std::move(real)) {}
    platform::SystemError size(std::uint64_t& bytes) override { return real_->size(bytes); }
    platform::SystemError seek(std::uint64_t offset) override { return real_->seek(offset); }
    platform::SystemError read(void* buffer, std::size_t count, std::size_t& got) override {
      const platform::SystemError error = real_->read(buffer, count, got);
      files_.bytesRead_ += got;
      return error;
    }
    platform::SystemError write(const void* buffer, std::size_t count) override {
      const platform::SystemError error = real_->write(buffer, count);
      if (error == 0) files_.bytesWritten_ += count;
      return error;
    }
    platform::SystemError flush() override { return real_->flush(); }
    platform::SystemError close() override { return real_->close(); }

   private:
    CountingFileSystem& files_;
    std::unique_ptr<platform::File> real_;
  };

  platform::SystemError wrap(platform::SystemError error, std::unique_ptr<platform::File>& file) {
    if (error == 0) file = std::make_unique<File>(*this, std::move(file));
    return error;
  }

  posix::FileSystem real_;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace bench
