#include "services/analytics.h"

#include <chrono>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/singleton.h"
#include "platform/session/static_events.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(Analytics);
MINIHUB_STATIC_EVENT(Analytics, OnAnalyticsInit);
MINIHUB_CALLABLE_AS(Analytics, AddLog, void (Analytics::*)(const std::string&));

MINIHUB_PROCESS_STATICS(Analytics) {
  Analytics::Instance = {};
  Analytics::OnAnalyticsInit.Clear();
}

void Analytics::OnCreated() {
  if (engine().app().isEditor) return;
  if (!PublishInstance(*this, Instance, dntDestroyOnLoad)) return;
}

void Analytics::OnSceneStart() {
  if (vantelInitialized) return;
  AnalyticsSdk& sdk = AnalyticsSdk::Of(engine());
  // The worker must not ask the engine anything, so it gets what it needs now.
  Readiness readiness{.platform = engine().app().platform, .debug = isDebug};
  std::weak_ptr<Analytics> self =
      std::static_pointer_cast<Analytics>(std::const_pointer_cast<Object>(shared_from_this()));
  readinessTask_ = sdk.CheckAndFixDependenciesAsync().ContinueWith(
      [self, &sdk, readiness](DependencyStatus status) {
        // The component may have been destroyed meanwhile (its scene left): the SDK is
        // configured and readiness raised all the same. The result is stored while the
        // component's memory is still there; the lock keeps it for the length of the call.
        std::shared_ptr<Analytics> analytics = self.lock();
        OnDependencyCheck(status, analytics.get(), sdk, readiness);
      });
}

void Analytics::OnDependencyCheck(DependencyStatus status, Analytics* analytics, AnalyticsSdk& sdk,
                                  const Readiness& readiness) {
  if (analytics != nullptr) analytics->dependencyStatus = status;
  if (status == DependencyStatus::Available) {
    if (analytics == nullptr || !analytics->vantelInitialized) Configure(analytics, sdk, readiness);
    return;
  }
  Log::Error(std::string("Could not resolve all Vantel dependencies: ") +
             DependencyStatusName(status));
}

void Analytics::Configure(Analytics* analytics, AnalyticsSdk& sdk, const Readiness& readiness) {
  auto debugLog = [&](const std::string& s) {
    if (readiness.debug) Log::Info(s);
  };
  sdk.DefaultApp();
  debugLog("Enabling data collection.");
  sdk.SetCollectionEnabled(true);
  debugLog("Set user properties.");
  sdk.SetUserProperty(AnalyticsSdk::kSignUpMethodProperty, readiness.platform);
  sdk.SetSessionTimeout(std::chrono::minutes(30));
  if (analytics != nullptr) analytics->vantelInitialized = true;
  if (OnAnalyticsInit.HasSubscribers()) {
    Log::Info("OnAnalyticsInit!");
    // A subscriber's exception ends the notification and stays in the continuation's task.
    OnAnalyticsInit.Raise();
  }
}

void Analytics::AddLog(const std::string& eventName) {
  AddLog(AnalitycsEvent(eventName));
}

void Analytics::AddLog(const AnalitycsEvent& aEvent) {
  DebugLog("Logging a " + aEvent.eventName + " event.");
  AnalyticsSdk& sdk = AnalyticsSdk::Of(engine());
  if (aEvent.parameterCount() > 0)
    sdk.LogEvent(aEvent.eventName, aEvent.GetParameters());
  else
    sdk.LogEvent(aEvent.eventName);
}

void Analytics::DebugLog(const std::string& s) const {
  if (isDebug) Log::Info(s);
}

}  // namespace minihub
