/*
 * Holds what HTTP clients share: header lookup without case, the hand-over of one result between
 * threads, and the choice of the engine's client. Complete stores the response and sets done_
 * under the same mutex, so a thread that Wait lets through reads a whole response.
 */
#include "platform/net/http_client.h"

#include <strings.h>

#include "platform/engine/engine.h"
#include "platform/net/platform_http_client.h"

namespace minihub {

const std::string* HttpResponse::Header(std::string_view name) const {
  for (const HttpHeader& header : headers)
    if (header.name.size() == name.size() &&
        strncasecmp(header.name.data(), name.data(), name.size()) == 0)
      return &header.value;
  return nullptr;
}

bool HttpRequest::isDone() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void HttpRequest::Wait() const {
  std::unique_lock lock(mutex_);
  // The predicate lets a Wait that begins after Complete return at once, and puts a spurious
  // wake-up back to sleep.
  doneChanged_.wait(lock, [this] { return done_; });
}

HttpResponse HttpRequest::response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

void HttpRequest::Complete(HttpResponse response) {
  {
    std::lock_guard lock(mutex_);
    if (done_) return;
    response_ = std::move(response);
    done_ = true;
  }
  // Notified outside the lock, so woken threads need not queue behind this one for the mutex.
  doneChanged_.notify_all();
}

HttpResponse HttpClient::GetBlocking(const std::string& url, const HttpRequestOptions& options) {
  std::shared_ptr<HttpRequest> request = Get(url, options);
  request->Wait();
  return request->response();
}

HttpClient& HttpClient::Of(Engine& engine) {
  if (HttpClient* client = engine.services().Get<HttpClient>()) return *client;
  // The first use may come from two threads at once: both get the client provided first.
  return engine.services().ProvideIfAbsent<HttpClient>(MakePlatformHttpClient());
}

}  // namespace minihub
