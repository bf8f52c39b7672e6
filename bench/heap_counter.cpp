#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own entry points, under the names it exports for allocators that wrap it.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<int64_t> allocations{0};
std::atomic<int64_t> liveBytes{0};
// Constant-initialised, so counting never allocates the thread's own storage.
thread_local int64_t threadAllocations = 0;

void Count() {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++threadAllocations;
}

// operator new's blocks carry their size in front, so a delete can take it off the live count.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* CountedNew(std::size_t size) {
  Count();
  liveBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
  auto* block = static_cast<unsigned char*>(__libc_malloc(size + kHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  return block + kHeader;
}

void CountedDelete(void* pointer) noexcept {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  liveBytes.fetch_sub(static_cast<int64_t>(*reinterpret_cast<std::size_t*>(block)),
                      std::memory_order_relaxed);
  __libc_free(block);
}

}  // namespace

namespace minihub::bench {

int64_t HeapAllocations() {
  return allocations.load(std::memory_order_relaxed);
}
int64_t ThreadHeapAllocations() {
  return threadAllocations;
}
int64_t HeapLiveBytes() {
  return liveBytes.load(std::memory_order_relaxed);
}

}  // namespace minihub::bench

// C allocations (SQLite, GLib, cairo) are counted too; the live count is operator new's only.
extern "C" {
void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) {
  Count();
  return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** pointer, size_t alignment, size_t size) {
  Count();
  *pointer = __libc_memalign(alignment, size);
  return *pointer != nullptr || size == 0 ? 0 : ENOMEM;
}
void free(void* pointer) {
  __libc_free(pointer);
}
}

void* operator new(std::size_t size) {
  return CountedNew(size);
}
void* operator new[](std::size_t size) {
  return CountedNew(size);
}
void operator delete(void* pointer) noexcept {
  CountedDelete(pointer);
}
void operator delete[](void* pointer) noexcept {
  CountedDelete(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  CountedDelete(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  CountedDelete(pointer);
}
