// CrashReporter: starts crash reporting as soon as analytics is ready, and raises test
// exceptions that show the reports arrive.
//
// Enabled, it waits for Analytics::OnAnalyticsInit. Then (on that worker thread) it copies the
// analytics component's isThrowTestException into `debug`, starts the crash-reporting SDK by
// fetching the SDK family's default app, and raises "Test exception please ignore!": once at
// every start, which ends that readiness notification (subscribers after this one are not
// told, so scenes put it last). With `debug`, each frame adds the real frame time and every
// delayBetweenExceptions seconds the frame step raises the test exception again, which the
// frame loop logs as an error.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class AnalyticsSdk;

class CrashReporter : public Component {
 public:
  static constexpr const char* kTestExceptionMessage = "Test exception please ignore!";

  int32_t delayBetweenExceptions = 60;
  float currentTimer = 0;
  // Written by the readiness worker, read by the frame step.
  std::atomic<bool> isInit{false};
  std::atomic<bool> debug{false};

  void Init();
  [[noreturn]] void ThrowTestException();
  void ThrowExceptionEvery60Updates();

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override { ThrowExceptionEvery60Updates(); }

  static void DescribeFields(FieldTable<CrashReporter>& t) {
    t.Field("delayBetweenExceptions", &CrashReporter::delayBetweenExceptions);
  }

 private:
  AnalyticsSdk* sdk_ = nullptr;  // taken on the frame thread for the worker
};

}  // namespace minihub
