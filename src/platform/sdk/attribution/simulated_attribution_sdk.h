// SimulatedAttributionSdk: the install-attribution SDK of the headless build and of tests.
//
//   auto& sdk = SimulatedAttributionSdk::Install(engine);
//   ... EXPECT_EQ(sdk.connects(), 1); EXPECT_TRUE(sdk.LastKeyWas("key"));
//
// Each connect prints "[attribution] connect" to the runner's transcript (never the key).
#pragma once

#include <mutex>

#include "platform/sdk/attribution/attribution_sdk.h"

namespace minihub {

class SimulatedAttributionSdk : public AttributionSdk {
 public:
  static SimulatedAttributionSdk& Install(Engine& engine);

  int connects() const;
  int instancesMade() const;
  bool LastKeyWas(const std::string& key) const;

  std::shared_ptr<AttributionClient> GetInstance(const std::string& apiKey) override;

 private:
  class Client;
  void Connected(const std::string& key);

  mutable std::mutex mutex_;
  int connects_ = 0;
  int instances_ = 0;
  std::string lastKey_;
};

}  // namespace minihub
