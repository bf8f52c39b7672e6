/*
 * Runs the libcurl client against a real HTTP server on the loopback interface and checks what a
 * caller gets back. Each test routes canned answers, sends through the client and reads the
 * response once the request is done. The server handles one connection at a time, so a route that
 * hangs holds up whatever is sent to it afterwards. The shutdown test owns both sides itself,
 * because it has to destroy the client while the server still runs.
 */
#include "platform/net/curl_http_client.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/net/local_http_server.h"

namespace minihub {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDate = "Tue, 15 Nov 1994 08:12:31 GMT";

HttpRequestOptions Options(std::chrono::milliseconds timeout, int maxRedirects) {
  HttpRequestOptions options;
  options.timeout = timeout;
  options.maxRedirects = maxRedirects;
  return options;
}

class CurlHttpClientTest : public ::testing::Test {
 protected:
  // Declared before the client and so destroyed after it: the client ends its transfers while the
  // server still stands.
  LocalHttpServer server;
  CurlHttpClient client;
};

TEST_F(CurlHttpClientTest, StatusHeadersAndBodyOfTheFinalResponse) {
  struct Case {
    const char* path;
    LocalHttpServer::Answer answer;
    int32_t status;
    const char* body;
  };
  // A 404 and the unusual 299 are still answers, so networkError() must stay false for them; the
  // 204 comes without a Content-Length.
  const Case cases[] = {
      {"/ok", LocalHttpServer::Reply(200, {{"Date", kDate}}, "hello"), 200, "hello"},
      {"/missing", LocalHttpServer::Reply(404, {{"Date", kDate}}, "gone"), 404, "gone"},
      {"/empty", LocalHttpServer::Reply(204, {{"Date", kDate}}), 204, ""},
      {"/odd", LocalHttpServer::Reply(299, {{"Date", kDate}}), 299, ""},
  };
  for (const Case& c : cases) server.Route(c.path, c.answer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    HttpResponse response = client.GetBlocking(server.Url(c.path));
    EXPECT_FALSE(response.networkError()) << response.error;
    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    ASSERT_NE(response.Header("date"), nullptr);  // names compare without case
    EXPECT_EQ(*response.Header("DATE"), kDate);
  }
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedAndOnlyTheFinalHeadersKept) {
  server.Route("/old", LocalHttpServer::Reply(302, {{"Location", "/new"}, {"X-Hop", "first"}}));
  server.Route("/new", LocalHttpServer::Reply(200, {{"Date", kDate}}, "here"));
  HttpResponse response = client.GetBlocking(server.Url("/old"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "here");
  EXPECT_EQ(response.Header("X-Hop"), nullptr);
  EXPECT_EQ(server.Requests().size(), 2u);

  // A loop of redirects ends at the limit with an error instead of going on.
  server.Route("/loop", LocalHttpServer::Reply(302, {{"Location", "/loop"}}));
  // Three redirects are allowed and /loop points to itself, so the fourth 302 goes over the limit.
  // Its status must not show up in the result.
  HttpResponse looping = client.GetBlocking(server.Url("/loop"), Options(10s, 3));
  EXPECT_TRUE(looping.networkError());
  EXPECT_EQ(looping.status, 0);
}

TEST_F(CurlHttpClientTest, NetworkFailuresAreErrorsWithText) {
  HttpResponse refused =
      client.GetBlocking("http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort()) + "/");
  EXPECT_TRUE(refused.networkError());
  EXPECT_EQ(refused.status, 0);

  // The hanging answer occupies the server's only thread until the fixture is torn down, so no
  // later step in this test may need the server.
  server.Route("/hang", {.raw = "", .hang = true});
  HttpResponse timedOut = client.GetBlocking(server.Url("/hang"), Options(200ms, 10));
  EXPECT_TRUE(timedOut.networkError());
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(timedOut.error.find("imed out"), std::string::npos) << timedOut.error;

  // Only http and https are spoken.
  HttpResponse file = client.GetBlocking("file:///etc/passwd");
  EXPECT_TRUE(file.networkError());
  EXPECT_TRUE(file.body.empty());
}

TEST_F(CurlHttpClientTest, OversizedResponsesEndInAnErrorNotUnboundedMemory) {
  // The header value is 1 << 20 = 1048576 bytes, against the default limit of 64 * 1024 = 65536.
  server.Route("/huge-header", LocalHttpServer::Reply(
                                   200, {{"Date", kDate}, {"X-Big", std::string(1 << 20, 'a')}}));
  HttpResponse header = client.GetBlocking(server.Url("/huge-header"));
  EXPECT_TRUE(header.networkError());
  EXPECT_TRUE(header.headers.empty());

  HttpLimits limits;
  limits.maxBodyBytes = 1000;
  CurlHttpClient small(limits);
  server.Route("/big-body", LocalHttpServer::Reply(200, {}, std::string(5000, 'b')));
  HttpResponse body = small.GetBlocking(server.Url("/big-body"));
  EXPECT_EQ(body.error, "Response body exceeds 1000 bytes");
  EXPECT_TRUE(body.body.empty());
}

TEST_F(CurlHttpClientTest, ConcurrentRequestsFromSeveralThreadsShareTheClient) {
  server.Route("/", LocalHttpServer::Reply(200, {{"Date", kDate}}, "x"));
  // Sized up front: each thread writes only its own slot, so the vector needs no lock, and the
  // joins come before the reads.
  std::vector<std::shared_ptr<HttpRequest>> requests(8);
  std::vector<std::thread> senders;
  for (size_t i = 0; i < requests.size(); i++)
    senders.emplace_back([&, i] { requests[i] = client.Get(server.Url("/")); });
  for (auto& t : senders) t.join();
  for (auto& request : requests) {
    request->Wait();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->response().status, 200);
  }
}

TEST_F(CurlHttpClientTest, PostSendsAnEmptyForm) {
  server.Route("/", LocalHttpServer::Reply(200, {{"Date", kDate}}));
  std::shared_ptr<HttpRequest> request = client.PostForm(server.Url("/"), "");
  request->Wait();
  EXPECT_EQ(request->response().status, 200);
  EXPECT_EQ(server.Requests().at(0), "POST / HTTP/1.1");
}

TEST(CurlHttpClientShutdown, RequestsInFlightEndAsCancelled) {
  LocalHttpServer server;
  server.Route("/hang", {.raw = "", .hang = true});
  // Outlives the client below, so the result can still be read once the client is gone.
  std::shared_ptr<HttpRequest> request;
  {
    CurlHttpClient client;
    // The server logs the request line before it hangs, so a non-empty log means the transfer is
    // in flight when the client goes out of scope.
    request = client.Get(server.Url("/hang"));
    while (server.Requests().empty()) std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(request->isDone());
  EXPECT_EQ(request->response().error, "Request cancelled");
}

}  // namespace
}  // namespace minihub
