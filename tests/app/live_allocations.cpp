// The global operator new and delete of the soak's program, counting what is live.
#include "live_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// One count serves every operator below, since they all go through allocate and release. Its
// constant initialiser sets it before any static constructor runs, so allocations made that early
// are counted too.
std::atomic<std::int64_t> live{0};

void* allocate(std::size_t size) {
  // malloc may answer a size of 0 with null, which the next line would take for exhaustion; asking
  // for 1 byte avoids that.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  // Counted only once the memory is there, so a failed request changes nothing. Relaxed order is
  // enough: the number guards no other data.
  live.fetch_add(1, std::memory_order_relaxed);
  return memory;
}

void release(void* memory) noexcept {
  // Deleting null is legal and was never counted, so it must not lower the count.
  if (memory == nullptr) return;
  live.fetch_sub(1, std::memory_order_relaxed);
  std::free(memory);
}

void* allocateOrNull(std::size_t size) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

namespace console_test {

std::int64_t liveAllocations() {
  return live.load(std::memory_order_relaxed);
}

}  // namespace console_test

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocateOrNull(size);
}
void operator delete(void* memory) noexcept {
  release(memory);
}
void operator delete[](void* memory) noexcept {
  release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  release(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  release(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  release(memory);
}
