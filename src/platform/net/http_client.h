// HttpClient: the app's HTTP requests (GET, and a form POST), asynchronous or blocking.
//
//   HttpClient& http = HttpClient::Of(engine);            // the provided one, else libcurl
//   std::shared_ptr<HttpRequest> request = http.Get(url);
//   co_await request;                                     // a task waits across frames
//   if (request->response().networkError()) ...
//   HttpResponse r = http.GetBlocking(url);                // blocks the calling thread
//
// Every request has a time-out and follows redirects; the response holds the final status, the
// final response's headers and the body, or the network error's text (no connection, name
// lookup, time-out, a response too large to keep). Any thread may send and wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace minihub {

class Engine;

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpResponse {
  int32_t status = 0;               // 0 when no response came
  std::vector<HttpHeader> headers;  // of the final response, in the order received
  std::string body;
  std::string error;  // the network error; empty when a response came

  static HttpResponse Failure(std::string error) {
    HttpResponse response;
    response.error = std::move(error);
    return response;
  }

  bool networkError() const { return !error.empty(); }
  // The first header of that name (names compare without case); null when there is none.
  const std::string* Header(std::string_view name) const;
};

struct HttpRequestOptions {
  std::chrono::milliseconds timeout{10000};  // the whole transfer, redirects included
  int maxRedirects = 10;
};

// One request in flight; done once its response (or error) is in.
class HttpRequest {
 public:
  bool isDone() const;
  // Blocks until done.
  void Wait() const;
  // The response; empty until done.
  HttpResponse response() const;

  // For clients: hands over the result and wakes the waiters (once; later calls are ignored).
  void Complete(HttpResponse response);

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable doneChanged_;
  bool done_ = false;
  HttpResponse response_;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;

  // method is "GET" or "POST"; body is sent as a URL-encoded form with POST.
  virtual std::shared_ptr<HttpRequest> Send(const std::string& method, const std::string& url,
                                            const std::string& body,
                                            const HttpRequestOptions& options) = 0;

  std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpRequestOptions& options = {}) {
    return Send("GET", url, "", options);
  }
  std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::string& body,
                                        const HttpRequestOptions& options = {}) {
    return Send("POST", url, body, options);
  }
  HttpResponse GetBlocking(const std::string& url, const HttpRequestOptions& options = {});

  // The engine's client: the one provided to its services, else a libcurl client provided there.
  static HttpClient& Of(Engine& engine);
};

}  // namespace minihub
