// SimulatedAnalyticsSdk: the analytics SDK of the headless build and of tests.
//
//   auto& sdk = SimulatedAnalyticsSdk::Install(engine);   // before the Analytics component starts
//   sdk.SetDependencyStatus(DependencyStatus::UnavailableMissing);
//   sdk.SetCheckDelay(std::chrono::milliseconds(50));
//   ...
//   engine.workers().WaitIdle();                          // the check and its continuation ran
//   EXPECT_EQ(sdk.Events()[0].name, "Coin_Skins");
//
// It keeps every event it receives, in order, and prints each one to the runner's transcript as
// "[event] name {param=value, ...}" ("[event] name" for the call without parameters). The check
// runs on the engine's worker pool: it waits the configured delay (and, while HoldChecks is on,
// until ReleaseChecks), then reports the configured status. Keep delays short: the engine waits
// for its workers when it shuts down.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "platform/sdk/analytics/analytics_sdk.h"

namespace minihub {

class SimulatedAnalyticsSdk : public AnalyticsSdk {
 public:
  struct LoggedEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    bool withParameters = false;  // came through the call that takes a parameter list
    // "name {a=b, c=1}", or just the name.
    std::string Text() const;
  };

  explicit SimulatedAnalyticsSdk(WorkerPool& workers) : workers_(workers) {}
  ~SimulatedAnalyticsSdk() override;

  // The engine's simulation, provided (as the engine's AnalyticsSdk too) on first use.
  static SimulatedAnalyticsSdk& Install(Engine& engine);

  // Knobs.
  void SetDependencyStatus(DependencyStatus status);
  void SetCheckDelay(std::chrono::milliseconds delay);
  void HoldChecks();
  void ReleaseChecks();
  bool holding() const;

  // What it was told.
  std::vector<LoggedEvent> Events() const;
  std::vector<std::string> EventTexts() const;
  void ClearEvents();
  int checksStarted() const;
  int appsCreated() const;
  std::optional<bool> collectionEnabled() const;
  std::optional<std::string> UserProperty(const std::string& name) const;
  std::optional<std::chrono::milliseconds> sessionTimeout() const;

  DependencyCheck CheckAndFixDependenciesAsync() override;
  AnalyticsApp& DefaultApp() override;
  void SetCollectionEnabled(bool enabled) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;
  void SetSessionTimeout(std::chrono::milliseconds timeout) override;
  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name,
                const std::vector<AnalyticsParameter>& parameters) override;

 private:
  void Record(LoggedEvent event);

  WorkerPool& workers_;
  mutable std::mutex mutex_;
  DependencyStatus status_ = DependencyStatus::Available;
  std::chrono::milliseconds delay_{0};
  bool holding_ = false;
  int checksStarted_ = 0;
  std::unique_ptr<AnalyticsApp> app_;
  int appsCreated_ = 0;
  std::optional<bool> collectionEnabled_;
  std::map<std::string, std::string> userProperties_;
  std::optional<std::chrono::milliseconds> sessionTimeout_;
  std::vector<LoggedEvent> events_;
};

}  // namespace minihub
