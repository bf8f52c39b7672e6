// BitCast: std::bit_cast where the standard library has it; otherwise the same through memcpy
// (libc++ 13, the browser build's library).
#pragma once

#include <bit>
#include <cstring>
#include <type_traits>

namespace minihub {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) To BitCast(const From& from) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

}  // namespace minihub
