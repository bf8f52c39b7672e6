// A monotonic arena and a hash table that allocates from it: std::pmr's where the standard
// library has <memory_resource>; otherwise (libc++ 13, the browser build's library, has no
// monotonic_buffer_resource) a small arena of our own with the same allocate(), and a table on
// the default allocator.
//
//   MonotonicArena arena;
//   ArenaUnorderedMap<std::string_view, int> index{&arena};
//   char* text = static_cast<char*>(arena.allocate(size, 1));   // freed with the arena
#pragma once

#include <unordered_map>

#if __has_include(<memory_resource>)
#include <memory_resource>

namespace minihub {
using MonotonicArena = std::pmr::monotonic_buffer_resource;
template <class Key, class Value, class Hash = std::hash<Key>>
using ArenaUnorderedMap = std::pmr::unordered_map<Key, Value, Hash>;
}  // namespace minihub

#else
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace minihub {

class MonotonicArena {
 public:
  MonotonicArena() = default;
  MonotonicArena(const MonotonicArena&) = delete;
  MonotonicArena& operator=(const MonotonicArena&) = delete;

  // Memory that lasts as long as the arena; each block is twice the size of the one before.
  void* allocate(std::size_t bytes, std::size_t alignment = alignof(std::max_align_t)) {
    void* at = free_;
    std::size_t space = left_;
    if (free_ == nullptr || std::align(alignment, bytes, at, space) == nullptr) {
      std::size_t size = std::max(bytes + alignment, next_);
      next_ = size * 2;
      blocks_.push_back(std::make_unique<std::byte[]>(size));
      at = blocks_.back().get();
      space = size;
      std::align(alignment, bytes, at, space);  // fits: the block has room for any padding
    }
    free_ = static_cast<std::byte*>(at) + bytes;
    left_ = space - bytes;
    return at;
  }

 private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t next_ = 1024;
};

template <class Key, class Value, class Hash = std::hash<Key>>
class ArenaUnorderedMap : public std::unordered_map<Key, Value, Hash> {
 public:
  explicit ArenaUnorderedMap(MonotonicArena*) {}
};

}  // namespace minihub
#endif
