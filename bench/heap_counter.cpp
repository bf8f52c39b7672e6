#include "heap_counter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> allocations{0};
std::atomic<int64_t> liveBytes{0};

// Each block carries its size in front, so a delete can take it off the live count.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedAlloc(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  liveBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  return block + kHeader;
}

void CountedFree(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  liveBytes.fetch_sub(static_cast<int64_t>(*reinterpret_cast<std::size_t*>(block)),
                      std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

namespace minihub::bench {

int64_t HeapAllocations() {
  return allocations.load(std::memory_order_relaxed);
}
int64_t HeapLiveBytes() {
  return liveBytes.load(std::memory_order_relaxed);
}

}  // namespace minihub::bench

void* operator new(std::size_t size) {
  return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
  return CountedAlloc(size);
}
void operator delete(void* pointer) noexcept {
  CountedFree(pointer);
}
void operator delete[](void* pointer) noexcept {
  CountedFree(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  CountedFree(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  CountedFree(pointer);
}
