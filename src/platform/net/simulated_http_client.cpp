/*
 * Answers HTTP requests from memory, without touching the network. The setters change shared state
 * under the mutex, and Send builds each response from the state at that moment, so a change
 * affects later requests only. The request is complete before Send returns, so waiting on it never
 * blocks.
 */
#include "platform/net/simulated_http_client.h"

#include "platform/engine/engine.h"
#include "platform/net/http_date.h"

namespace minihub {

SimulatedHttpClient& SimulatedHttpClient::Install(Engine& engine) {
  // A second call returns the first instance with its settings and log intact.
  if (auto* existing = engine.services().Get<SimulatedHttpClient>()) return *existing;
  auto client = std::make_shared<SimulatedHttpClient>(engine.clock());
  engine.services().Provide<SimulatedHttpClient>(client);
  // The same object under both types: SimulatedHttpClient to steer it, HttpClient so that
  // HttpClient::Of can find it.
  engine.services().Provide<HttpClient>(client);
  return *client;
}

void SimulatedHttpClient::SetOffline() {
  std::lock_guard lock(mutex_);
  online_ = false;
}

void SimulatedHttpClient::SetOnline() {
  std::lock_guard lock(mutex_);
  online_ = true;
}

void SimulatedHttpClient::SetDateHeader(std::optional<std::string> text) {
  std::lock_guard lock(mutex_);
  date_ = std::move(text);
}

void SimulatedHttpClient::SetStatus(int32_t status) {
  std::lock_guard lock(mutex_);
  status_ = status;
}

bool SimulatedHttpClient::online() const {
  std::lock_guard lock(mutex_);
  return online_;
}

std::vector<std::string> SimulatedHttpClient::RequestedUrls() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

std::shared_ptr<HttpRequest> SimulatedHttpClient::Send(const std::string& method,
                                                       const std::string& url,
                                                       const std::string& /*body*/,
                                                       const HttpRequestOptions& /*options*/) {
  HttpResponse response;
  {
    std::lock_guard lock(mutex_);
    // Logged before the online check, so attempts made while offline are listed too.
    requested_.push_back(method + " " + url);
    if (!online_) {
      response.error = kOfflineError;
    } else {
      response.status = status_;
      // With no text set, the date follows the clock; a set text goes out unchecked, so malformed
      // dates can be served as well.
      response.headers.push_back({"date", date_ ? *date_ : FormatHttpDate(clock_.NowUtc())});
      response.body = "<html><body>probe</body></html>";
    }
  }
  auto request = std::make_shared<HttpRequest>();
  request->Complete(std::move(response));
  return request;
}

}  // namespace minihub
