/*
 * Runs an engine over the fixture's own store and clock, which outlive it, so a restart replaces
 * the engine while stored data and time carry on.
 */
#include "platform/testing/engine_fixture.h"

#include <cstdlib>

#include "platform/ui/input.h"

namespace minihub {

EngineTest::EngineTest()
    : clock(FromDateTime({2024, 1, 15, 10, 0, 0, 0}),
            std::make_shared<FixedOffsetZone>(std::chrono::minutes(120))) {
  StartEngine();
}

EngineTest::~EngineTest() {
  engine_.reset();
}

void EngineTest::StartEngine() {
  EngineOptions options;
  options.store = &store;
  options.clock = &clock;
  options.seed = 12345;
  // Tests run from the build tree; CTest tells them where the repo's content is.
  if (const char* content = std::getenv("MINIHUB_CONTENT")) options.contentDir = content;
  // Runs last so that it can override the defaults above. It is still empty when the constructor
  // starts the first engine, so what a test sets here takes effect at Restart.
  if (configure) configure(options);
  engine_ = std::make_unique<Engine>(std::move(options));
}

void EngineTest::BuildScene(const SceneBuilder& builder, const std::string& name) {
  engine_->scenes().Register(name, builder);
  engine_->scenes().LoadScene(name);
}

void EngineTest::Tap(SceneObject& object) {
  Input::Of(*engine_).Tap(object);
  Frames(1);
}

void EngineTest::TapAt(Vector2 point) {
  Input::Of(*engine_).TapAt(point);
  Frames(1);
}

void EngineTest::Restart() {
  // Destroyed before the next is built, so two engines never share the store.
  engine_.reset();
  StartEngine();
}

}  // namespace minihub
