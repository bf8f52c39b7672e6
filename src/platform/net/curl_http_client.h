// CurlHttpClient: HttpClient over libcurl.
//
// One thread of the client's own drives every transfer through one multi handle, which keeps
// the connection pool: no thread per request. Only http and https are spoken (redirects
// included). What a response may hold is bounded: headers beyond maxHeaderBytes or a body
// beyond maxBodyBytes end the transfer with a network error instead of growing without end.
// Destroying the client ends the transfers still in flight with the error "Request cancelled".
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/http_client.h"

namespace minihub {

// What one response may hold.
struct HttpLimits {
  size_t maxHeaderBytes = 64 * 1024;
  size_t maxBodyBytes = 8 * 1024 * 1024;
};

class CurlHttpClient : public HttpClient {
 public:
  using Limits = HttpLimits;

  CurlHttpClient() : CurlHttpClient(HttpLimits{}) {}
  explicit CurlHttpClient(HttpLimits limits);
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url,
                                    const std::string& body,
                                    const HttpRequestOptions& options) override;

 private:
  struct Transfer;
  void Loop();

  Limits limits_;
  void* multi_ = nullptr;  // CURLM*
  std::mutex mutex_;
  std::vector<std::unique_ptr<Transfer>> incoming_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace minihub
