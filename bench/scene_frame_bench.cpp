// A steady frame of every shipped scene, headless: its time and the heap allocations it makes
// (the aim is none): allocs_per_frame on the frame thread, all_threads_allocs_per_frame with the
// workers and the store's checkpointer. The first seconds after the scene starts are not
// counted; what a scene does periodically (autosaves, refresh timers) falls into the frames
// counted.
#include <benchmark/benchmark.h>

#include <string>

#include "heap_counter.h"
#include "shipped_scenes.h"

namespace minihub {
namespace {

void BM_SteadyFrame(benchmark::State& state, const std::string& scene) {
  bench::SceneRun run(scene);
  if (!run.ok()) {
    state.SkipWithError("the scene did not start");
    return;
  }
  const int64_t before = bench::ThreadHeapAllocations();
  const int64_t allBefore = bench::HeapAllocations();
  int64_t frames = 0;
  for (auto _ : state) {
    run.runner().RunFrames(1);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::ThreadHeapAllocations() - before) / static_cast<double>(frames);
  state.counters["all_threads_allocs_per_frame"] =
      static_cast<double>(bench::HeapAllocations() - allBefore) / static_cast<double>(frames);
  state.counters["frames"] = static_cast<double>(frames);
}

const bool registered = [] {
  for (const std::string& scene : bench::ShippedScenes())
    benchmark::RegisterBenchmark(("BM_SteadyFrame/" + scene).c_str(), BM_SteadyFrame, scene)
        ->MinTime(2)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace
}  // namespace minihub
