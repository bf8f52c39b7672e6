// SimulatedHttpClient: an HttpClient that answers every request itself, for the runner's
// scripted sessions (no real network there, so transcripts stay the same on every run).
//
//   auto& net = SimulatedHttpClient::Install(engine);   // now the engine's HttpClient
//   net.SetOffline();                                    // every request: a network error
//   net.SetOnline();                                     // 200 with the wall clock's date
//   net.SetDateHeader("Tue, 15 Nov 1994 08:12:31 GMT");  // ... or exactly this text
//
// A request is done at once (a task awaiting it resumes in the next frame).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/net/http_client.h"

namespace minihub {

class SimulatedHttpClient : public HttpClient {
 public:
  static constexpr const char* kOfflineError = "Cannot resolve destination host";

  explicit SimulatedHttpClient(const Clock& clock) : clock_(clock) {}

  static SimulatedHttpClient& Install(Engine& engine);

  void SetOffline();
  void SetOnline();
  // The date header of every answer; nullopt: the wall clock's now.
  void SetDateHeader(std::optional<std::string> text);
  void SetStatus(int32_t status);

  bool online() const;
  std::vector<std::string> RequestedUrls() const;

  std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url,
                                    const std::string& body,
                                    const HttpRequestOptions& options) override;

 private:
  const Clock& clock_;
  mutable std::mutex mutex_;
  bool online_ = true;
  int32_t status_ = 200;
  std::optional<std::string> date_;
  std::vector<std::string> requested_;
};

}  // namespace minihub
