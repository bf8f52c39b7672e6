// Whether this build has threads. Without them (the browser build), the worker pool runs its
// work on the frame thread at the start of a frame and the store checkpoints as it writes.
#pragma once

namespace minihub {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace minihub
