// The fuzzer's bytes, taken from the front a little at a time: a fuzz target reads its case
// from them. Past the end every take gives zeros or nothing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }

  std::uint8_t byte() { return empty() ? 0 : data_[at_++]; }

  // Two bytes, the first the low one.
  std::uint16_t word() {
    const std::uint8_t low = byte();
    return static_cast<std::uint16_t>(low | byte() << 8);
  }

  // Up to `count` bytes, fewer at the end.
  std::vector<std::uint8_t> bytes(std::size_t count) {
    const std::size_t taken = std::min(count, size_ - std::min(at_, size_));
    std::vector<std::uint8_t> result(data_ + at_, data_ + at_ + taken);
    at_ += taken;
    return result;
  }

  std::string text(std::size_t count) {
    const std::vector<std::uint8_t> taken = bytes(count);
    return std::string(taken.begin(), taken.end());
  }

  std::string rest() { return text(size_); }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t at_ = 0;
};

}  // namespace fuzz
