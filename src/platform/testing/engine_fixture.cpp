#include "platform/testing/engine_fixture.h"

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
  if (configure) configure(options);
  engine_ = std::make_unique<Engine>(std::move(options));
}

void EngineTest::BuildScene(const SceneBuilder& builder, const std::string& name) {
  engine_->scenes().Register(name, builder);
  engine_->scenes().LoadScene(name);
}

void EngineTest::Restart() {
  engine_.reset();
  StartEngine();
}

}  // namespace minihub
