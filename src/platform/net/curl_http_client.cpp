/*
 * Runs HTTP requests on one background thread through libcurl's multi interface, with libcurl
 * itself opened at run time. Send prepares a transfer on the caller's thread, queues it under the
 * mutex and wakes the loop, which from then on owns it and is the only one to touch the multi
 * handle's transfers. Callbacks gather headers and body within limits, and Finish turns the
 * outcome into a response. Every request returned by Send gets completed: by its result, by an
 * immediate failure, or as cancelled at shutdown.
 */
#include "platform/net/curl_http_client.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/engine/text.h"

namespace minihub {

namespace {

// libcurl is opened when the first client is made rather than linked: with the thirty-odd
// libraries it brings (TLS, Kerberos, LDAP, SSH, ...) it would cost a start of the program
// most of its time, also when nothing goes to the network.
#define MINIHUB_CURL_FUNCTIONS(X) \
  X(easy_cleanup)                 \
  X(easy_getinfo)                 \
  X(easy_init)                    \
  X(easy_setopt)                  \
  X(easy_strerror)                \
  X(global_init)                  \
  X(multi_add_handle)             \
  X(multi_cleanup)                \
  X(multi_info_read)              \
  X(multi_init)                   \
  X(multi_perform)                \
  X(multi_poll)                   \
  X(multi_remove_handle)          \
  X(multi_wakeup)

// Names the library with its ABI number, as the function types below come from the headers used at
// build time.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct CurlApi {
// decltype takes each pointer's type from the curl header without calling the function, so no link
// dependency arises.
#define MINIHUB_CURL_POINTER(name) decltype(&curl_##name) name = nullptr;
  MINIHUB_CURL_FUNCTIONS(MINIHUB_CURL_POINTER)
#undef MINIHUB_CURL_POINTER
  std::string error;  // why libcurl is not there; empty once it is loaded and initialised
};

CurlApi LoadCurl() {
  CurlApi api;
  // Kept open for the life of the process, as a linked library would be.
  void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror clears its message when read and may return null, so it is called once and checked.
    const char* reason = ::dlerror();
    api.error = std::string(kCurlLibrary) + " cannot be loaded" +
                (reason != nullptr ? std::string(": ") + reason : std::string());
    return api;
  }
// Goes through all names but keeps only the first missing one as the reason. Nothing may be called
// through the table while error is set.
#define MINIHUB_CURL_LOAD(name)                                                     \
  api.name = reinterpret_cast<decltype(api.name)>(::dlsym(library, "curl_" #name)); \
  if (api.name == nullptr && api.error.empty())                                     \
    api.error = std::string(kCurlLibrary) + " has no curl_" #name;
  MINIHUB_CURL_FUNCTIONS(MINIHUB_CURL_LOAD)
#undef MINIHUB_CURL_LOAD
  if (api.error.empty() && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    api.error = "libcurl did not initialise";
  return api;
}

// Loaded (and curl_global_init run) once, on first use, from whichever thread comes first.
const CurlApi& Curl() {
  // A local static is initialised once even when several threads arrive together; the others wait
  // until loading is done.
  static const CurlApi api = LoadCurl();
  return api;
}

}  // namespace

// State of one request. libcurl keeps raw pointers to this object and its buffers, so it lives on
// the heap and must not be copied or moved; passing its unique_ptr around leaves the address
// alone.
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
    // The handle must already be off the multi handle here, which is why Loop removes it before it
    // lets a transfer go.
    if (easy != nullptr) Curl().easy_cleanup(easy);
  }

  // libcurl calls this once for each complete header line. Returning less than the given length
  // makes it abort the transfer, and Finish then reports limitError.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    size_t length = size * count;
    // Counts the headers of a whole redirect chain: the total is not reset when a new status line
    // clears the list.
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
    // The empty line that ends a header block has no colon and is passed over here.
    if (colon == std::string_view::npos) return length;
    self->response.headers.push_back(
        {std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1)))});
    return length;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* self = static_cast<Transfer*>(user);
    size_t length = size * count;
    // Checked before appending, so the body never grows past the limit; a body of exactly the
    // limit is accepted. With a limit of 100 and 90 bytes held, a piece of 10 fits and one of 11
    // stops the transfer.
    if (self->response.body.size() + length > self->limits.maxBodyBytes) {
      self->limitError =
          "Response body exceeds " + IntText(int64_t(self->limits.maxBodyBytes)) + " bytes";
      return 0;
    }
    self->response.body.append(data, length);
    return length;
  }

  void Finish(CURLcode code) {
    // CURLE_OK means the exchange worked, not that the server agreed: a 404 arrives here too and
    // keeps its status and body.
    if (code == CURLE_OK) {
      // easy_getinfo writes through a pointer to long, so the narrower status field can't be
      // passed directly.
      long status = 0;
      Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
      response.status = static_cast<int32_t>(status);
    } else {
      // Status 0 marks a failure without a usable response, and partly received data is dropped.
      // The reason is chosen from the most specific: our own limit, curl's detailed message, then
      // the general text for the code.
      response.status = 0;
      response.headers.clear();
      response.body.clear();
      if (!limitError.empty())
        response.error = limitError;
      else if (errorBuffer[0] != '\0')
        response.error = errorBuffer;
      else
        response.error = Curl().easy_strerror(code);
    }
    request->Complete(std::move(response));
  }
};

CurlHttpClient::CurlHttpClient(Limits limits) : limits_(limits) {
  // Without libcurl every request fails with the reason (see Send).
  if (!Curl().error.empty()) return;
  // Set before the thread starts, because Loop reads it at once. It stays null when libcurl is
  // absent, which Send and the destructor use as their test.
  multi_ = Curl().multi_init();
  thread_ = std::thread([this] { Loop(); });
}

CurlHttpClient::~CurlHttpClient() {
  if (multi_ == nullptr) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so a concurrent Send either queues before it, and is cancelled by Loop,
    // or sees it and fails at once.
    stopping_ = true;
  }
  Curl().multi_wakeup(static_cast<CURLM*>(multi_));
  // The thread must have ended before the multi handle is freed, since Loop uses it to its last
  // lines.
  thread_.join();
  Curl().multi_cleanup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpRequest> CurlHttpClient::Send(const std::string& method, const std::string& url,
                                                  const std::string& body,
                                                  const HttpRequestOptions& options) {
  auto request = std::make_shared<HttpRequest>();
  if (multi_ == nullptr) {
    request->Complete(HttpResponse::Failure("No HTTP: " + Curl().error));
    return request;
  }
  auto transfer = std::make_unique<Transfer>();
  // Shared between caller and transfer, so the request stays valid even if the caller drops its
  // reference.
  transfer->request = request;
  transfer->limits = limits_;
  transfer->body = body;
  CURL* easy = Curl().easy_init();
  transfer->easy = easy;
  if (easy == nullptr) {
    request->Complete(HttpResponse::Failure("Could not create a request"));
    return request;
  }
  Curl().easy_setopt(easy, CURLOPT_URL, url.c_str());
  Curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
  Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  Curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeout.count()));
  // Keeps curl's timeouts from using signals, which don't mix with a program of several threads.
  Curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(easy, CURLOPT_USERAGENT, "minihub");
  Curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  Curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  Curl().easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  Curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
  Curl().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  if (method == "POST") {
    Curl().easy_setopt(easy, CURLOPT_POST, 1L);
    // The explicit size lets the body contain zero bytes; without it curl would measure up to the
    // first one.
    Curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->body.size()));
    // curl does not copy this data, so it must point at the transfer's own string and not at the
    // caller's argument.
    Curl().easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
  } else if (method != "GET") {
    // On this and the other early returns the unique_ptr frees the easy handle, which was not yet
    // added to the multi handle.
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
  // Without the wake-up a new request could wait for the poll below to time out, up to a second.
  Curl().multi_wakeup(static_cast<CURLM*>(multi_));
  return request;
}

void CurlHttpClient::Loop() {
  auto* multi = static_cast<CURLM*>(multi_);
  // Finished transfers are reported by their easy handle, so that is the key. Only this thread
  // touches the map, which therefore needs no lock.
  std::map<CURL*, std::unique_ptr<Transfer>> active;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      // Leaves before taking the queue, so transfers still in it are cancelled below and not
      // started.
      if (stopping_) break;
      for (auto& transfer : incoming_) {
        CURL* easy = transfer->easy;
        Curl().multi_add_handle(multi, easy);
        active.emplace(easy, std::move(transfer));
      }
      incoming_.clear();
    }
    int running = 0;
    Curl().multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = Curl().multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      // Handle and result are copied out first, as removing the handle makes the message invalid.
      CURL* easy = message->easy_handle;
      CURLcode code = message->data.result;
      auto it = active.find(easy);
      Curl().multi_remove_handle(multi, easy);
      if (it == active.end()) continue;
      it->second->Finish(code);
      active.erase(it);
    }
    // Sleeps until a socket is ready, a wake-up comes or 1000 ms pass. A wake-up sent before the
    // poll begins is remembered, so none is lost between the queue check and here.
    Curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  std::vector<std::unique_ptr<Transfer>> left;
  {
    std::lock_guard lock(mutex_);
    // Nothing can be queued after this, because Send refuses once stopping_ is set. The requests
    // are completed below without the lock.
    left = std::move(incoming_);
  }
  for (auto& [easy, transfer] : active) {
    // Must come before the transfers are destroyed, which frees their easy handles.
    Curl().multi_remove_handle(multi, easy);
    left.push_back(std::move(transfer));
  }
  for (auto& transfer : left)
    transfer->request->Complete(HttpResponse::Failure("Request cancelled"));
}

}  // namespace minihub
