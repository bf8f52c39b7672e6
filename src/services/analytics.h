// Analytics: the app's one gateway to the analytics SDK.
//
//   if (Analytics::Instance) Analytics::Instance->AddLog("Play_" + parameter);
//   Analytics::OnAnalyticsInit.Subscribe(...);   // called on a worker thread once the SDK is set
//   up
//
// Created: registers itself as Instance (with dntDestroyOnLoad only the first survives; a later
// one destroys its own object). Scene start: asks the SDK to check its dependencies; the
// continuation runs on a worker thread, configures the SDK when the check reports Available and
// then raises OnAnalyticsInit there, so subscribers must not touch the engine; it does so even when
// the component was destroyed meanwhile (a scene left). Events sent before that go to the SDK all
// the same.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/sdk/analytics/analytics_sdk.h"
#include "services/analytics_types.h"

namespace minihub {

class Analytics : public Component {
 public:
  static inline Ref<Analytics> Instance;
  static inline Event<> OnAnalyticsInit;

  bool dntDestroyOnLoad = false;
  bool isDebug = false;
  bool isThrowTestException = false;
  // Both are written by the worker that finishes the dependency check and read on the frame thread.
  std::atomic<bool> vantelInitialized{false};
  std::atomic<DependencyStatus> dependencyStatus{DependencyStatus::UnavailableOther};

  void AddLog(const std::string& eventName);
  void AddLog(const AnalitycsEvent& aEvent);
  void DebugLog(const std::string& s) const;

  // The continuation of the dependency check; it holds what a readiness subscriber threw.
  std::shared_ptr<WorkTask> readinessTask() const { return readinessTask_; }

  void OnCreated() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<Analytics>& t) {
    t.Field("dntDestroyOnLoad", &Analytics::dntDestroyOnLoad)
        .Field("isDebug", &Analytics::isDebug)
        .Field("isThrowTestException", &Analytics::isThrowTestException);
  }

 private:
  // What the continuation needs, taken on the frame thread.
  struct Readiness {
    std::string platform;
    bool debug = false;
  };
  // analytics is null once the component's memory is gone.
  static void OnDependencyCheck(DependencyStatus status, Analytics* analytics, AnalyticsSdk& sdk,
                                const Readiness& readiness);
  static void Configure(Analytics* analytics, AnalyticsSdk& sdk, const Readiness& readiness);

  std::shared_ptr<WorkTask> readinessTask_;
};

}  // namespace minihub
