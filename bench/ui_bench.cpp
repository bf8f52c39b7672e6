// Cost of input on a screen of widgets: hit-testing a point, and a tap delivered through a
// button's click list in a frame.
#include <string>

#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/prefs/memory_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"

namespace minihub {
namespace {

// Click target whose count gives the taps a visible effect.
class Counter : public Component {
 public:
  int64_t clicks = 0;
  void Count() { clicks++; }
};

// A screen of `count` widgets in rows of 10 panels holding 10 images each, all with colliders.
void BuildScreen(Engine& engine, int count) {
  // The builder runs when the scene is loaded by name below, after this lambda is stored, so count
  // is captured by value.
  engine.scenes().Register("screen", [count](Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    SceneObject* row = nullptr;
    for (int i = 0; i < count; i++) {
      // True at i = 0, so row is set before the first widget needs a parent.
      if (i % 10 == 0) row = &scene.CreateObject("Row" + std::to_string(i / 10), &canvas);
      SceneObject& o = scene.CreateObject("W" + std::to_string(i), row);
      // Integer division picks the row: W37 lands at x 700, y 300.
      o.transform().localPosition = {static_cast<float>(i % 10) * 100,
                                     static_cast<float>(i / 10) * 100, 0};
      o.AddComponent<Image>([i](Image& w) {
        w.colliderEnabled = true;
        // Neighbours in a row get different depths, cycling through 0, 1 and 2.
        w.depth = i % 3;
      });
    }
  });
  engine.scenes().LoadScene("screen");
}

void BM_WidgetAt(benchmark::State& state) {
  MemoryStore store;
  EngineOptions options;
  options.store = &store;
  Engine engine(options);
  BuildScreen(engine, static_cast<int>(state.range(0)));
  Input& input = Input::Of(engine);
  float y = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(input.WidgetAt({450, y}));
    // y runs 0, 100, up to 1100 and then restarts, twelve points in all. With 100 widgets the last
    // row sits at 900, so two of the points lie beyond it; with 1,000 only the first twelve rows
    // are probed.
    y = y > 1000 ? 0 : y + 100;
  }
}
BENCHMARK(BM_WidgetAt)->Arg(100)->Arg(1000);

void BM_TapThroughClickList(benchmark::State& state) {
  MemoryStore store;
  EngineOptions options;
  options.store = &store;
  Engine engine(options);
  Counter* counter = nullptr;
  SceneObject* button = nullptr;
  // Captures by reference so that loading the scene fills in the two pointers used by the loop
  // below. The counter is created before the button's click list, which binds to it.
  engine.scenes().Register("b", [&](Scene& scene) {
    button = &scene.CreateObject("Button");
    counter = &scene.CreateObject("Counter").AddComponent<Counter>();
    button->AddComponent<Button>([&](Button& b) {
      for (int i = 0; i < 3; i++)
        b.clickList.push_back(Delegate<void()>::Of<&Counter::Count>(*counter));
    });
  });
  engine.scenes().LoadScene("b");
  Input& input = Input::Of(engine);
  for (auto _ : state) {
    // The timing covers both the tap and the frame stepped after it.
    input.Tap(*button);
    engine.Step(1.0 / 60);
  }
  benchmark::DoNotOptimize(counter->clicks);
}
BENCHMARK(BM_TapThroughClickList);

}  // namespace
}  // namespace minihub
