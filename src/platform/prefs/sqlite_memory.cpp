/*
 * Serves SQLite's allocations through a table of callbacks, backed by malloc and one free list per
 * power-of-two size class. A request is rounded up to its class and takes the head of that list,
 * or a new heap block if the list is empty; releasing it pushes it back. The capacity stored ahead
 * of the caller's part links these steps: release, resize and size queries all read it. One mutex
 * guards the lists, and listed blocks are never given back to the heap.
 */
#include "platform/prefs/sqlite_memory.h"

#include <sqlite3.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace minihub {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Each block starts with a header that holds its capacity; the caller's part follows it.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kSmallest = 16;
constexpr int kClasses = 9;  // 16, 32, ... 4096 bytes
constexpr std::size_t kLargestClass = kSmallest << (kClasses - 1);

// Overlays the caller's part of a free block, so the capacity in the header survives until reuse.
struct FreeBlock {
  FreeBlock* next;
};

std::mutex freeListsMutex;
std::array<FreeBlock*, kClasses> freeLists{};

// Smallest class that fits: 100 passes 16, 32 and 64 and gives class 3 (128 bytes). Callers keep
// size within kLargestClass, or the result would index past the lists.
int ClassOf(std::size_t size) {
  int c = 0;
  while ((kSmallest << c) < size) ++c;
  return c;
}

std::size_t& CapacityOf(void* user) {
  return *reinterpret_cast<std::size_t*>(static_cast<unsigned char*>(user) - kHeader);
}

void* Allocate(int size) {
  if (size <= 0) return nullptr;
  const auto wanted = static_cast<std::size_t>(size);
  if (wanted <= kLargestClass) {
    const int c = ClassOf(wanted);
    std::lock_guard lock(freeListsMutex);
    if (FreeBlock* block = freeLists[static_cast<std::size_t>(c)]) {
      freeLists[static_cast<std::size_t>(c)] = block->next;
      return block;
    }
  }
  // The lock is already released here, so a slow malloc holds up no other thread.
  const std::size_t capacity = wanted <= kLargestClass ? kSmallest << ClassOf(wanted) : wanted;
  auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + capacity));
  if (raw == nullptr) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = capacity;
  return raw + kHeader;
}

void Release(void* user) {
  if (user == nullptr) return;
  const std::size_t capacity = CapacityOf(user);
  if (capacity <= kLargestClass) {
    std::lock_guard lock(freeListsMutex);
    auto* block = static_cast<FreeBlock*>(user);
    block->next = freeLists[static_cast<std::size_t>(ClassOf(capacity))];
    freeLists[static_cast<std::size_t>(ClassOf(capacity))] = block;
    return;
  }
  std::free(static_cast<unsigned char*>(user) - kHeader);
}

void* Resize(void* user, int size) {
  if (user == nullptr) return Allocate(size);
  const std::size_t capacity = CapacityOf(user);
  // Shrinking, or growing within the class, keeps the block in place.
  if (size > 0 && static_cast<std::size_t>(size) <= capacity) return user;
  void* grown = Allocate(size);
  if (grown == nullptr) return nullptr;  // SQLite keeps the old block
  // Copies the whole old capacity, since SizeOf reports all of it as usable. It fits: the new
  // block is larger than the old.
  std::memcpy(grown, user, capacity);
  Release(user);
  return grown;
}

int SizeOf(void* user) {
  return user == nullptr ? 0 : static_cast<int>(CapacityOf(user));
}

int Roundup(int size) {
  const auto wanted = static_cast<std::size_t>(size > 0 ? size : 1);
  if (wanted <= kLargestClass) return static_cast<int>(kSmallest << ClassOf(wanted));
  // Above the classes, rounds up to a multiple of 8: 4097 becomes 4104.
  return static_cast<int>((wanted + 7) & ~std::size_t{7});
}

int Init(void*) {
  return SQLITE_OK;
}
void Shutdown(void*) {}

}  // namespace

bool InstallRecyclingSqliteMemory() {
  // Runs once; later calls return the first outcome.
  static const bool installed = [] {
    if constexpr (kSanitized) return false;
    static const sqlite3_mem_methods methods = {Allocate, Release, Resize,   SizeOf,
                                                Roundup,  Init,    Shutdown, nullptr};
    // Refused (SQLITE_MISUSE) once SQLite is initialised: it then stays on the heap.
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  return installed;
}

}  // namespace minihub
