// Cost of the engine's hot paths: a frame over many components, raising an event, resuming a
// task, and the memory a scene object takes.
//
// The counters report heap allocations per frame (the aim is none once running) and bytes per
// object (heap_counter.h).
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/prefs/memory_store.h"

#include "heap_counter.h"

namespace minihub {
namespace {

constexpr double kFrame = 1.0 / 60;

class Counter : public Component {
 public:
  void OnFrame() override { ++count; }
  int64_t count = 0;
};

class Idle : public Component {
 public:
  int32_t value = 0;
};

class Small : public Component {
 public:
  float a = 0, b = 0;
  int32_t c = 0;
};

struct BenchEngine {
  MemoryStore store;
  Engine engine{Options(store)};

  static EngineOptions Options(MemoryStore& store) {
    EngineOptions options;
    options.store = &store;
    options.workerThreads = 1;
    return options;
  }

  void Build(SceneBuilder builder) {
    engine.scenes().Register("bench", std::move(builder));
    engine.scenes().LoadScene("bench");
    engine.Step(kFrame);  // scene starts and first-frame work are done
  }
};

// Steps frames and reports the allocations per frame and the time per unit of work (a
// component visited, a task resumed).
void RunFrames(benchmark::State& state, BenchEngine& bench, int units,
               const char* perUnit = "ns_per_component") {
  const int64_t before = bench::HeapAllocations();
  int64_t frames = 0;
  for (auto _ : state) {
    bench.engine.Step(kFrame);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::HeapAllocations() - before) / static_cast<double>(frames);
  state.counters[perUnit] =
      benchmark::Counter(static_cast<double>(frames) * units,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Frame_1000Components(benchmark::State& state) {
  BenchEngine bench;
  bench.Build([](Scene& scene) {
    for (int i = 0; i < 1000; ++i)
      scene.CreateObject("o" + std::to_string(i)).AddComponent<Counter>();
  });
  RunFrames(state, bench, 1000);
}
BENCHMARK(BM_Frame_1000Components);

// Components without OnFrame are never visited: this frame should cost what an empty one does,
// so both report the time of a whole frame.
void BM_Frame_1000ComponentsWithoutOnFrame(benchmark::State& state) {
  BenchEngine bench;
  bench.Build([](Scene& scene) {
    for (int i = 0; i < 1000; ++i) scene.CreateObject("o" + std::to_string(i)).AddComponent<Idle>();
  });
  RunFrames(state, bench, 1, "ns_per_frame");
}
BENCHMARK(BM_Frame_1000ComponentsWithoutOnFrame);

// A service that components reach every frame, as widgets reach the screen space.
struct FrameService {
  int64_t reached = 0;
};

class ServiceUser : public Component {
 public:
  void OnFrame() override {
    if (auto* service = engine().services().Get<FrameService>()) service->reached++;
  }
};

// 1,000 components each looking up a service once a frame.
void BM_Frame_1000ServiceLookups(benchmark::State& state) {
  BenchEngine bench;
  bench.engine.services().Provide(std::make_shared<FrameService>());
  bench.Build([](Scene& scene) {
    for (int i = 0; i < 1000; ++i)
      scene.CreateObject("o" + std::to_string(i)).AddComponent<ServiceUser>();
  });
  RunFrames(state, bench, 1000);
}
BENCHMARK(BM_Frame_1000ServiceLookups);

void BM_Frame_Empty(benchmark::State& state) {
  BenchEngine bench;
  bench.Build([](Scene&) {});
  RunFrames(state, bench, 1, "ns_per_frame");
}
BENCHMARK(BM_Frame_Empty);

class Listener : public Component {
 public:
  void Handle(int value) { sum += value; }
  int64_t sum = 0;
};

void BM_Event_Raise10(benchmark::State& state) {
  BenchEngine bench;
  Event<int> event;
  bench.Build([&event](Scene& scene) {
    for (int i = 0; i < 10; ++i) {
      auto& listener = scene.CreateObject("l" + std::to_string(i)).AddComponent<Listener>();
      event.Subscribe(Delegate<void(int)>::Of<&Listener::Handle>(listener));
    }
  });
  for (auto _ : state) event.Raise(1);
}
BENCHMARK(BM_Event_Raise10);

// Subscribing N listeners to a fresh event, one after another; the figure is per subscription
// (constant when the total is O(N)).
void BM_Event_Subscribe(benchmark::State& state) {
  BenchEngine bench;
  std::vector<Listener*> listeners;
  const auto count = static_cast<int>(state.range(0));
  bench.Build([&](Scene& scene) {
    for (int i = 0; i < count; ++i)
      listeners.push_back(&scene.CreateObject("l" + std::to_string(i)).AddComponent<Listener>());
  });
  for (auto _ : state) {
    Event<int> event;
    for (Listener* listener : listeners)
      event.Subscribe(Delegate<void(int)>::Of<&Listener::Handle>(*listener));
    benchmark::DoNotOptimize(event.HasSubscribers());
  }
  state.counters["ns_per_subscribe"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Event_Subscribe)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);

class Looper : public Component {
 public:
  void OnCreated() override { StartTask(Loop()); }
  Task Loop() {
    for (;;) {
      ++turns;
      co_await NextFrame{};
    }
  }
  int64_t turns = 0;
};

// 1,000 tasks each resumed once a frame; the figure is per resume.
void BM_Task_Resume(benchmark::State& state) {
  BenchEngine bench;
  bench.Build([](Scene& scene) {
    for (int i = 0; i < 1000; ++i)
      scene.CreateObject("t" + std::to_string(i)).AddComponent<Looper>();
  });
  RunFrames(state, bench, 1000, "ns_per_resume");
}
BENCHMARK(BM_Task_Resume);

// Bytes of heap per scene object carrying three small components (name included).
void BM_Memory_ObjectWithThreeComponents(benchmark::State& state) {
  constexpr int kObjects = 10'000;
  for (auto _ : state) {
    BenchEngine bench;
    bench.Build([](Scene&) {});
    const int64_t before = bench::HeapLiveBytes();
    for (int i = 0; i < kObjects; ++i) {
      SceneObject& object = CreateObject("Object" + std::to_string(i));
      object.AddComponent<Small>();
      object.AddComponent<Small>();
      object.AddComponent<Small>();
    }
    state.counters["bytes_per_object"] =
        static_cast<double>(bench::HeapLiveBytes() - before) / kObjects;
  }
}
BENCHMARK(BM_Memory_ObjectWithThreeComponents)->Iterations(3)->Unit(benchmark::kMillisecond);

// A scene of 10,000 objects built and destroyed: the heap must return to where it was.
void BM_Scene_10000Objects_BuildAndDestroy(benchmark::State& state) {
  int64_t leaked = 0;
  for (auto _ : state) {
    const int64_t before = bench::HeapLiveBytes();
    {
      BenchEngine bench;
      bench.Build([](Scene& scene) {
        for (int i = 0; i < 10'000; ++i) {
          SceneObject& object = scene.CreateObject("Object" + std::to_string(i));
          object.AddComponent<Small>();
          object.AddComponent<Counter>();
        }
      });
      bench.engine.scenes().Register("empty", [](Scene&) {});
      bench.engine.scenes().LoadScene("empty");
      bench.engine.Step(kFrame);
    }
    leaked += bench::HeapLiveBytes() - before;
  }
  state.counters["leaked_bytes"] = static_cast<double>(leaked);
}
BENCHMARK(BM_Scene_10000Objects_BuildAndDestroy)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minihub
