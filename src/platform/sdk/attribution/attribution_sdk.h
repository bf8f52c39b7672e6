// The install-attribution SDK as the app needs it: an SDK object for an API key, and connect.
//
//   AttributionSdk::Of(engine).GetInstance(apiKey)->Connect();
//
// The key is a secret of the app: nothing here writes it to a log or a transcript.
#pragma once

#include <memory>
#include <string>

namespace minihub {

class Engine;

class AttributionClient {
 public:
  virtual ~AttributionClient() = default;
  virtual void Connect() = 0;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  virtual std::shared_ptr<AttributionClient> GetInstance(const std::string& apiKey) = 0;

  // The engine's SDK: the one provided to its services, else a new simulation provided there.
  static AttributionSdk& Of(Engine& engine);
};

}  // namespace minihub
