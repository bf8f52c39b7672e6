// Heap use of the benchmark binary: heap_counter.cpp replaces the global allocation functions
// and the C library's malloc family, so every allocation in the process is counted (the
// engine's, the standard library's, SQLite's, GLib's and cairo's).
#pragma once

#include <cstdint>

namespace minihub::bench {

int64_t HeapAllocations();        // operator new and malloc-family calls so far, all threads
int64_t ThreadHeapAllocations();  // the same, made by the calling thread
int64_t HeapLiveBytes();          // bytes allocated by operator new and not yet freed

}  // namespace minihub::bench
