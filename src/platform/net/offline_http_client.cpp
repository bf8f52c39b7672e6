/*
 * Completes each request with a network error before Send returns, so waiting never blocks and
 * callers take the same path as for a lost connection.
 */
#include "platform/net/platform_http_client.h"

namespace minihub {

namespace {

class OfflineHttpClient final : public HttpClient {
 public:
  std::shared_ptr<HttpRequest> Send(const std::string&, const std::string&, const std::string&,
                                    const HttpRequestOptions&) override {
    auto request = std::make_shared<HttpRequest>();
    request->Complete(HttpResponse::Failure("no network client in this build"));
    return request;
  }
};

}  // namespace

std::shared_ptr<HttpClient> MakePlatformHttpClient() {
  return std::make_shared<OfflineHttpClient>();
}

}  // namespace minihub
