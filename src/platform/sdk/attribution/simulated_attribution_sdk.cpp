/*
 * Simulates the install-attribution SDK by counting instances and connects and remembering the key
 * of the latest connect. GetInstance makes a client that carries its key; the client's Connect
 * passes that key back to the SDK, which records it under the mutex and prints a line without it.
 */
#include "platform/sdk/attribution/simulated_attribution_sdk.h"

#include "platform/engine/engine.h"
#include "platform/session/session_commands.h"

namespace minihub {

// Keeps a plain reference to the SDK, so a client must not connect after the SDK is gone.
class SimulatedAttributionSdk::Client : public AttributionClient {
 public:
  Client(SimulatedAttributionSdk& sdk, std::string key) : sdk_(sdk), key_(std::move(key)) {}
  void Connect() override { sdk_.Connected(key_); }

 private:
  SimulatedAttributionSdk& sdk_;
  std::string key_;
};

AttributionSdk& AttributionSdk::Of(Engine& engine) {
  if (auto* sdk = engine.services().Get<AttributionSdk>()) return *sdk;
  return SimulatedAttributionSdk::Install(engine);
}

SimulatedAttributionSdk& SimulatedAttributionSdk::Install(Engine& engine) {
  if (auto* existing = engine.services().Get<SimulatedAttributionSdk>()) return *existing;
  auto sdk = std::make_shared<SimulatedAttributionSdk>();
  // One object is provided under both types: this entry lets a later Install find it, the next one
  // serves AttributionSdk::Of.
  engine.services().Provide<SimulatedAttributionSdk>(sdk);
  engine.services().Provide<AttributionSdk>(sdk);
  return *sdk;
}

int SimulatedAttributionSdk::connects() const {
  std::lock_guard lock(mutex_);
  return connects_;
}

int SimulatedAttributionSdk::instancesMade() const {
  std::lock_guard lock(mutex_);
  return instances_;
}

bool SimulatedAttributionSdk::LastKeyWas(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return lastKey_ == key;
}

std::shared_ptr<AttributionClient> SimulatedAttributionSdk::GetInstance(const std::string& apiKey) {
  std::lock_guard lock(mutex_);
  instances_++;
  return std::make_shared<Client>(*this, apiKey);
}

void SimulatedAttributionSdk::Connected(const std::string& key) {
  {
    std::lock_guard lock(mutex_);
    connects_++;
    lastKey_ = key;
  }
  // Printed after the lock is released, so a transcript sink may call connects() without blocking
  // on the same mutex.
  Transcript::Print("[attribution] connect");
}

}  // namespace minihub
