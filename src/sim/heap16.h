// The simulated 16-bit global heap: blocks by handle, reached through 16:16 addresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace sim {

class Heap16 {
 public:
  // Flag asking for a zero-filled block; other blocks start with filler bytes (0xCC).
  static constexpr std::uint16_t ZeroInit = 0x40;

  // Allocates and locks a block; its 16:16 address (selector:0), 0 on failure. The handle is
  // the selector with its lowest bit clear, as Windows hands them out.
  std::uint32_t allocLock(std::uint16_t flags, std::uint32_t size, std::uint16_t* handle);
  // A flat pointer to `size` bytes at a 16:16 address inside one live block; nullptr otherwise
  // (and for real-mode addresses, which this heap does not have).
  void* map(std::uint32_t address, std::uint32_t size, bool protectedMode);
  // 0 when the block was freed, the handle when no live block has it.
  std::uint16_t free(std::uint16_t handle);

  // Makes every allocation fail, as on a system without 16-bit support.
  void setAllocationsFail(bool fail) { allocationsFail_ = fail; }

  std::size_t liveBlocks() const { return blocks_.size(); }
  std::size_t allocations() const { return allocations_; }
  std::size_t frees() const { return frees_; }
  // Frees of a handle no live block has.
  std::size_t badFrees() const { return badFrees_; }

 private:
  // The lowest selector given back, else the next one never used; 0 when none is left.
  std::uint16_t takeSelector();

  std::map<std::uint16_t, std::vector<std::uint8_t>> blocks_;  // by selector
  std::set<std::uint16_t> freedSelectors_;
  std::uint32_t freshSelector_ = 0x0107;  // ring 3, local table; selectors step by 8
  bool allocationsFail_ = false;
  std::size_t allocations_ = 0;
  std::size_t frees_ = 0;
  std::size_t badFrees_ = 0;
};

}  // namespace sim
