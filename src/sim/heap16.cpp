// The simulated 16-bit global heap.
#include "sim/heap16.h"

namespace sim {
namespace {

constexpr std::uint32_t SelectorStep = 8;
// Compared with a 32-bit counter: a 16-bit one would wrap round and hand out selectors already in
// use.
constexpr std::uint32_t LastSelector = 0xFFFF;
// A block is at most 64 KB.
constexpr std::uint32_t MaxBlockSize = 0x10000;
constexpr std::uint8_t Filler = 0xCC;

std::uint16_t selectorOf(std::uint32_t address) {
  return static_cast<std::uint16_t>(address >> 16);
}
std::uint32_t offsetOf(std::uint32_t address) {
  return address & 0xFFFF;
}

}  // namespace

// Fresh selectors run 0x0107, 0x010F and so on up to 0xFFFF. The next step gives 0x10007, which is
// past LastSelector, so 0 is returned.
std::uint16_t Heap16::takeSelector() {
  if (!freedSelectors_.empty()) {
    const std::uint16_t selector = *freedSelectors_.begin();
    freedSelectors_.erase(freedSelectors_.begin());
    return selector;
  }
  if (freshSelector_ > LastSelector) return 0;
  const auto selector = static_cast<std::uint16_t>(freshSelector_);
  freshSelector_ += SelectorStep;
  return selector;
}

std::uint32_t Heap16::allocLock(std::uint16_t flags, std::uint32_t size, std::uint16_t* handle) {
  // Checked before a selector is taken, so a refused request uses none up.
  if (allocationsFail_ || size == 0 || size > MaxBlockSize) return 0;
  const std::uint16_t selector = takeSelector();
  if (selector == 0) return 0;
  blocks_[selector].assign(size, (flags & ZeroInit) != 0 ? std::uint8_t{0} : Filler);
  ++allocations_;
  // The first block has selector 0x0107, handle 0x0106 and address 0x01070000.
  if (handle != nullptr) *handle = static_cast<std::uint16_t>(selector & ~1u);
  return static_cast<std::uint32_t>(selector) << 16;
}

void* Heap16::map(std::uint32_t address, std::uint32_t size, bool protectedMode) {
  if (!protectedMode) return nullptr;
  const auto block = blocks_.find(selectorOf(address));
  if (block == blocks_.end()) return nullptr;
  const std::uint32_t offset = offsetOf(address);
  if (offset + size > block->second.size()) return nullptr;
  return block->second.data() + offset;
}

std::uint16_t Heap16::free(std::uint16_t handle) {
  // Setting the lowest bit turns the handle back into its selector, 0x0106 into 0x0107. An odd
  // handle would find the block as well, so the next line turns it down.
  const auto block = blocks_.find(static_cast<std::uint16_t>(handle | 1u));
  if ((handle & 1u) != 0 || block == blocks_.end()) {
    ++badFrees_;
    return handle;
  }
  // Must come before the erase, which invalidates the iterator the selector is read through.
  freedSelectors_.insert(block->first);
  blocks_.erase(block);
  ++frees_;
  return 0;
}

}  // namespace sim
