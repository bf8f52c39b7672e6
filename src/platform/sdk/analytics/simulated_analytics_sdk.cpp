/*
 * Keeps what the app sends to analytics in memory and answers dependency checks with a configured
 * status. Both LogEvent forms go through Record, which stores the event and then prints it. A
 * check is a step that the worker pool repeats until the delay and any hold are over. One mutex
 * guards the knobs and the records, since app threads, workers and readers meet there.
 */
#include "platform/sdk/analytics/simulated_analytics_sdk.h"

#include "platform/engine/engine.h"
#include "platform/session/session_commands.h"

namespace minihub {

std::string SimulatedAnalyticsSdk::LoggedEvent::Text() const {
  if (!withParameters) return name;
  std::string text = name + " {";
  for (size_t i = 0; i < parameters.size(); i++) {
    if (i > 0) text += ", ";
    text += parameters[i].Text();
  }
  return text + "}";
}

SimulatedAnalyticsSdk::~SimulatedAnalyticsSdk() {
  ReleaseChecks();
}

SimulatedAnalyticsSdk& SimulatedAnalyticsSdk::Install(Engine& engine) {
  // A repeated call returns the same object, so knobs and recorded events survive it. That object
  // is provided under both types, so callers asking for either one share its state.
  if (auto* existing = engine.services().Get<SimulatedAnalyticsSdk>()) return *existing;
  auto sdk = std::make_shared<SimulatedAnalyticsSdk>(engine.workers());
  engine.services().Provide<SimulatedAnalyticsSdk>(sdk);
  engine.services().Provide<AnalyticsSdk>(sdk);
  return *sdk;
}

void SimulatedAnalyticsSdk::SetDependencyStatus(DependencyStatus status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

void SimulatedAnalyticsSdk::SetCheckDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

void SimulatedAnalyticsSdk::HoldChecks() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

bool SimulatedAnalyticsSdk::holding() const {
  std::lock_guard lock(mutex_);
  return holding_;
}

void SimulatedAnalyticsSdk::ReleaseChecks() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
}

DependencyCheck SimulatedAnalyticsSdk::CheckAndFixDependenciesAsync() {
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(mutex_);
    checksStarted_++;
    delay = delay_;
  }
  // Until the check is over, a read of the result gives the catch-all, never a premature
  // Available. The task and the returned check share ownership of the value.
  auto status = std::make_shared<std::atomic<DependencyStatus>>(DependencyStatus::UnavailableOther);
  // Asks again until the delay is over and the checks are not held; without threads, once a
  // frame, so that the frame that releases them can come.
  const auto due = std::chrono::steady_clock::now() + delay;
  auto task = workers_.RunUntil([this, status, due] {
    // The due time is fixed at the start, so a later SetCheckDelay leaves this check alone; the
    // hold and the status are read at the end, so changes made meanwhile count. With a 50 ms delay
    // and a release at 80 ms, the check ends on the first try after 80 ms.
    if (std::chrono::steady_clock::now() < due) return false;
    std::lock_guard lock(mutex_);
    if (holding_) return false;
    status->store(status_);
    return true;
  });
  return DependencyCheck(std::move(task), std::move(status));
}

AnalyticsApp& SimulatedAnalyticsSdk::DefaultApp() {
  std::lock_guard lock(mutex_);
  if (!app_) {
    app_ = std::make_unique<AnalyticsApp>();
    appsCreated_++;
  }
  return *app_;
}

void SimulatedAnalyticsSdk::SetCollectionEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  collectionEnabled_ = enabled;
}

void SimulatedAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  userProperties_[name] = value;
}

void SimulatedAnalyticsSdk::SetSessionTimeout(std::chrono::milliseconds timeout) {
  std::lock_guard lock(mutex_);
  sessionTimeout_ = timeout;
}

void SimulatedAnalyticsSdk::LogEvent(const std::string& name) {
  // The flag keeps this call apart from one with an empty list: "A" prints as "A" here, but as "A
  // {}" there.
  Record({name, {}, false});
}

void SimulatedAnalyticsSdk::LogEvent(const std::string& name,
                                     const std::vector<AnalyticsParameter>& parameters) {
  Record({name, parameters, true});
}

void SimulatedAnalyticsSdk::Record(LoggedEvent event) {
  // The text must be built before the event is moved into the list. Printing happens outside the
  // lock, so lines from two threads can appear in another order than their events are stored.
  std::string line = "[event] " + event.Text();
  {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  Transcript::Print(line);
}

std::vector<SimulatedAnalyticsSdk::LoggedEvent> SimulatedAnalyticsSdk::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

std::vector<std::string> SimulatedAnalyticsSdk::EventTexts() const {
  std::vector<std::string> texts;
  for (const LoggedEvent& event : Events()) texts.push_back(event.Text());
  return texts;
}

void SimulatedAnalyticsSdk::ClearEvents() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

int SimulatedAnalyticsSdk::checksStarted() const {
  std::lock_guard lock(mutex_);
  return checksStarted_;
}

int SimulatedAnalyticsSdk::appsCreated() const {
  std::lock_guard lock(mutex_);
  return appsCreated_;
}

std::optional<bool> SimulatedAnalyticsSdk::collectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collectionEnabled_;
}

std::optional<std::string> SimulatedAnalyticsSdk::UserProperty(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = userProperties_.find(name);
  // No value means the property was never set, which differs from one set to an empty text.
  if (it == userProperties_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::chrono::milliseconds> SimulatedAnalyticsSdk::sessionTimeout() const {
  std::lock_guard lock(mutex_);
  return sessionTimeout_;
}

}  // namespace minihub
