// The real file system of the Linux host, counting the bytes that go through it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "posix/file_system.h"
#include "support/files/forwarding_file_system.h"

namespace bench {

class CountingFileSystem final : public files_test::ForwardingFileSystem {
 public:
  CountingFileSystem() : ForwardingFileSystem(real_) {}

  std::uint64_t bytesRead() const { return bytesRead_; }
  std::uint64_t bytesWritten() const { return bytesWritten_; }

 private:
  void moved(std::size_t read, std::size_t written) override {
    bytesRead_ += read;
    bytesWritten_ += written;
  }

  posix::FileSystem real_;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesWritten_ = 0;
};

}  // namespace bench
