// Heap use of the benchmark binary: heap_counter.cpp replaces the global allocation functions,
// so every operator new in the process (the engine's, the standard library's) is counted.
#pragma once

#include <cstdint>

namespace minihub::bench {

int64_t HeapAllocations();  // operator new calls so far
int64_t HeapLiveBytes();    // bytes allocated by operator new and not yet freed

}  // namespace minihub::bench
