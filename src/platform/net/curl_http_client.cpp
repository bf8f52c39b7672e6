#include "platform/net/curl_http_client.h"

#include <curl/curl.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/engine/text.h"

namespace minihub {

namespace {

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlHttpClient::Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  std::string body;  // the POST form; curl reads it while the transfer runs
  HttpResponse response;
  size_t headerBytes = 0;
  std::string limitError;  // set when a limit stopped the transfer
  Limits limits;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy != nullptr) curl_easy_cleanup(easy);
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    size_t length = size * count;
    self->headerBytes += length;
    if (self->headerBytes > self->limits.maxHeaderBytes) {
      self->limitError =
          "Response headers exceed " + IntText(int64_t(self->limits.maxHeaderBytes)) + " bytes";
      return 0;
    }
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // Each response of a redirect chain (or an interim 100) starts with its status line; only
    // the final response's headers are kept.
    if (line.starts_with("HTTP/")) {
      self->response.headers.clear();
      return length;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return length;
    self->response.headers.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    return length;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    size_t length = size * count;
    if (self->response.body.size() + length > self->limits.maxBodyBytes) {
      self->limitError =
          "Response body exceeds " + IntText(int64_t(self->limits.maxBodyBytes)) + " bytes";
      return 0;
    }
    self->response.body.append(data, length);
    return length;
  }

  void Finish(CURLcode code) {
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      response.status = static_cast<int32_t>(status);
    } else {
      response.status = 0;
      response.headers.clear();
      response.body.clear();
      if (!limitError.empty())
        response.error = limitError;
      else if (errorBuffer[0] != '\0')
        response.error = errorBuffer;
      else
        response.error = curl_easy_strerror(code);
    }
    request->Complete(std::move(response));
  }
};

CurlHttpClient::CurlHttpClient(Limits limits) : limits_(limits) {
  GlobalInitOnce();
  multi_ = curl_multi_init();
  thread_ = std::thread([this] { Loop(); });
}

CurlHttpClient::~CurlHttpClient() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  thread_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpRequest> CurlHttpClient::Send(const std::string& method, const std::string& url,
                                                  const std::string& body,
                                                  const HttpRequestOptions& options) {
  auto request = std::make_shared<HttpRequest>();
  auto transfer = std::make_unique<Transfer>();
  transfer->request = request;
  transfer->limits = limits_;
  transfer->body = body;
  CURL* easy = curl_easy_init();
  transfer->easy = easy;
  if (easy == nullptr) {
    request->Complete(HttpResponse::Failure("Could not create a request"));
    return request;
  }
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "minihub");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  if (method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
  } else if (method != "GET") {
    request->Complete(HttpResponse::Failure("Unsupported method " + method));
    return request;
  }
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      request->Complete(HttpResponse::Failure("Request cancelled"));
      return request;
    }
    incoming_.push_back(std::move(transfer));
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return request;
}

void CurlHttpClient::Loop() {
  auto* multi = static_cast<CURLM*>(multi_);
  std::map<CURL*, std::unique_ptr<Transfer>> active;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      for (auto& transfer : incoming_) {
        CURL* easy = transfer->easy;
        curl_multi_add_handle(multi, easy);
        active.emplace(easy, std::move(transfer));
      }
      incoming_.clear();
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      CURLcode code = message->data.result;
      auto it = active.find(easy);
      curl_multi_remove_handle(multi, easy);
      if (it == active.end()) continue;
      it->second->Finish(code);
      active.erase(it);
    }
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  std::vector<std::unique_ptr<Transfer>> left;
  {
    std::lock_guard lock(mutex_);
    left = std::move(incoming_);
  }
  for (auto& [easy, transfer] : active) {
    curl_multi_remove_handle(multi, easy);
    left.push_back(std::move(transfer));
  }
  for (auto& transfer : left)
    transfer->request->Complete(HttpResponse::Failure("Request cancelled"));
}

}  // namespace minihub
