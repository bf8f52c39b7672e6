// The analytics SDK as the app needs it: an asynchronous check (and repair) of the SDK's platform
// dependencies, a default app object, collection switch, a user property, a session timeout, and
// events with or without typed parameters.
//
//   AnalyticsSdk& sdk = AnalyticsSdk::Of(engine);   // the simulation unless one was provided
//   sdk.CheckAndFixDependenciesAsync().ContinueWith([](DependencyStatus s) { ... });  // worker
//   sdk.LogEvent("Coin_Skins");
//
// Every operation may be called from any thread. The check's continuation runs on a worker
// thread of the engine's pool, never on the frame thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/worker_pool.h"

namespace minihub {

class Engine;

// The outcome of a dependency check. The last value is the catch-all.
enum class DependencyStatus : int32_t {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* DependencyStatusName(DependencyStatus status);

// One event parameter: a name and a text, 64-bit integer or double value. A default-made
// parameter is empty (it holds no value), the SDK's form of a missing entry.
class AnalyticsParameter {
 public:
  using Value = std::variant<std::monostate, std::string, int64_t, double>;

  AnalyticsParameter() = default;
  AnalyticsParameter(std::string name, std::string value)
      : name_(std::move(name)), value_(std::move(value)) {}
  AnalyticsParameter(std::string name, const char* value)
      : AnalyticsParameter(std::move(name), std::string(value)) {}
  AnalyticsParameter(std::string name, int64_t value) : name_(std::move(name)), value_(value) {}
  AnalyticsParameter(std::string name, double value) : name_(std::move(name)), value_(value) {}

  bool empty() const { return std::holds_alternative<std::monostate>(value_); }
  const std::string& name() const { return name_; }
  const Value& value() const { return value_; }
  // "name=value" (integers in decimal, doubles in their shortest exact form).
  std::string Text() const;

  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;

 private:
  std::string name_;
  Value value_;
};

// A dependency check in flight; its result can be read once it is done.
class DependencyCheck {
 public:
  DependencyCheck(std::shared_ptr<WorkTask> task,
                  std::shared_ptr<std::atomic<DependencyStatus>> status)
      : task_(std::move(task)), status_(std::move(status)) {}

  bool isDone() const { return task_->isDone(); }
  DependencyStatus result() const { return status_->load(); }
  // Runs next on a worker once the check is over. The returned task keeps what next throws.
  std::shared_ptr<WorkTask> ContinueWith(std::function<void(DependencyStatus)> next) const;

 private:
  std::shared_ptr<WorkTask> task_;
  std::shared_ptr<std::atomic<DependencyStatus>> status_;
};

// The SDK's app object; made by the first DefaultApp() call.
struct AnalyticsApp {
  std::string name = "[DEFAULT]";
};

class AnalyticsSdk {
 public:
  // The user property that says how the user signed up.
  static constexpr const char* kSignUpMethodProperty = "sign_up_method";

  virtual ~AnalyticsSdk() = default;

  virtual DependencyCheck CheckAndFixDependenciesAsync() = 0;
  virtual AnalyticsApp& DefaultApp() = 0;
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
  virtual void SetSessionTimeout(std::chrono::milliseconds timeout) = 0;
  virtual void LogEvent(const std::string& name) = 0;
  virtual void LogEvent(const std::string& name,
                        const std::vector<AnalyticsParameter>& parameters) = 0;

  // The engine's SDK: the one provided to its services, else a new simulation provided there.
  static AnalyticsSdk& Of(Engine& engine);
};

}  // namespace minihub
