#include "services/analytics.h"

#include <chrono>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/singleton.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(Analytics);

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
  std::string platform = engine().app().platform;
  Ref<Analytics> self = this;
  readinessTask_ = sdk.CheckAndFixDependenciesAsync().ContinueWith(
      [self, &sdk, platform](DependencyStatus status) {
        // Keeps the component's memory for the length of the call if it is destroyed meanwhile.
        if (std::shared_ptr<Analytics> analytics = self.Lock())
          analytics->OnDependencyCheck(status, sdk, platform);
      });
}

void Analytics::OnDependencyCheck(DependencyStatus status, AnalyticsSdk& sdk,
                                  const std::string& platform) {
  dependencyStatus = status;
  if (status == DependencyStatus::Available && !vantelInitialized) {
    Configure(sdk, platform);
    return;
  }
  Log::Error(std::string("Could not resolve all Vantel dependencies: ") +
             DependencyStatusName(status));
}

void Analytics::Configure(AnalyticsSdk& sdk, const std::string& platform) {
  sdk.DefaultApp();
  DebugLog("Enabling data collection.");
  sdk.SetCollectionEnabled(true);
  DebugLog("Set user properties.");
  sdk.SetUserProperty(AnalyticsSdk::kSignUpMethodProperty, platform);
  sdk.SetSessionTimeout(std::chrono::minutes(30));
  vantelInitialized = true;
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
