/*
 * Waits for analytics readiness on a worker, records the debug choice and then raises the test
 * exception; the frame step repeats it on a timer.
 */
#include "services/crash_reporter.h"

#include <stdexcept>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "services/analytics.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CrashReporter);

void CrashReporter::OnEnabled() {
  sdk_ = &AnalyticsSdk::Of(engine());
  Analytics::OnAnalyticsInit.Subscribe(Delegate<void()>::Of<&CrashReporter::Init>(*this));
}

void CrashReporter::OnDisabled() {
  Analytics::OnAnalyticsInit.Unsubscribe(Delegate<void()>::Of<&CrashReporter::Init>(*this));
}

void CrashReporter::Init() {
  // The lock keeps the component alive while the worker reads it; without one, debug becomes
  // false.
  std::shared_ptr<Analytics> analytics = Analytics::Instance.Lock();
  debug = analytics && analytics->isThrowTestException;
  sdk_->DefaultApp();
  // Must come before the throw, which ends Init.
  isInit = true;
  ThrowTestException();
}

void CrashReporter::ThrowTestException() {
  throw std::runtime_error(kTestExceptionMessage);
}

void CrashReporter::ThrowExceptionEvery60Updates() {
  if (!isInit || !debug) return;
  if (currentTimer < static_cast<float>(delayBetweenExceptions)) {
    currentTimer += engine().time().unscaledDeltaTime;
    return;
  }
  // Reset first, because the next call never returns.
  currentTimer = 0;
  ThrowTestException();
}

}  // namespace minihub
