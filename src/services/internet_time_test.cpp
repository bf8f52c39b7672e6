/*
 * Exercises InternetTime against a local HTTP server and checks callbacks, return values and log
 * lines together. The fixture points the shared probePage at its own server and builds a scene
 * with a host component; a test then replaces the "/" route or repoints probePage at a port where
 * nothing listens. Safe requests answer in a later frame, so those tests run frames until a result
 * appears, while the connection check and the fast variants finish inside the call. Header reading
 * and the seconds arithmetic are tested without the engine fixture.
 */
#include "services/internet_time.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/net/http_client.h"
#include "platform/net/local_http_server.h"
#include "platform/testing/engine_fixture.h"
#include "platform/ui/label.h"
#include "services/network_time_label.h"

namespace minihub {
namespace {

using namespace std::chrono_literals;

// 08:12:31 universal time becomes 10:12:31 in the fixture's zone, which is kServerLocal. The year
// 1994 keeps a server answer from being mistaken for the device's 2024 clock.
constexpr const char* kDate = "Tue, 15 Nov 1994 08:12:31 GMT";
// The fixture's zone is UTC+2; its clock reads 2024-01-15T10:00:00Z.
const DateTime kServerLocal{1994, 11, 15, 10, 12, 31, 0};
// The result expected whenever the probe gives no usable date: 10:00 universal time plus two
// hours.
const DateTime kDeviceLocal{2024, 1, 15, 12, 0, 0, 0};

// Matches the whole text of an info line but tolerates other entries, unlike the ElementsAre
// checks, which fix the full list.
bool HasInfo(const LogCapture& log, const std::string& text) {
  for (const auto& [level, t] : log.Entries())
    if (level == LogLevel::Info && t == text) return true;
  return false;
}

class InternetTimeTest : public EngineTest {
 protected:
  InternetTimeTest() {
    // probePage is static and keeps its value from test to test, so each fixture sets it again; a
    // test may leave it pointing at a dead port.
    InternetTime::probePage = server.Url("/");
    BuildScene([this](Scene& s) { host = &s.CreateObject("Time").AddComponent<InternetTime>(); });
    Frames(1);
  }

  // Runs the safe request to its callback; the callback's values, in order.
  std::vector<DateTime> RequestTime() {
    // The callback writes into this local by reference, so the frames that deliver it must run
    // before the return. If the deadline passes first, the list comes back empty and the caller's
    // size check fails.
    std::vector<DateTime> results;
    InternetTime::GetInternetTimeSafe(host, [&](DateTime t) {
      EXPECT_EQ(std::this_thread::get_id(), frameThread);
      results.push_back(t);
    });
    EXPECT_TRUE(results.empty());  // never inside the call
    RunFramesUntil([&] { return !results.empty(); });
    // A few more frames let a second, unwanted callback show up as an extra entry.
    Frames(3);
    return results;
  }

  // Runs frames until `done` holds, or for a minute at most: the answer comes from the
  // server's thread, as fast as a busy machine lets it.
  void RunFramesUntil(const std::function<bool()>& done) {
    // The limit is real time on a monotonic clock, independent of the engine's clock, because the
    // server answers in real time.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Frames(1);
      // Yields the processor to the server's thread instead of spinning through frames.
      std::this_thread::sleep_for(1ms);
    }
  }

  LocalHttpServer server;
  InternetTime* host = nullptr;
  // Taken while the fixture is constructed, on the thread that also runs the test body and its
  // frames.
  std::thread::id frameThread = std::this_thread::get_id();
};

// Only the header decides the time here: the 404 case still yields the server's date, and "date"
// works as well as "Date". Every failing case ends in the device time.
TEST_F(InternetTimeTest, SafeRequestCallsBackOnceWithServerOrDeviceTime) {
  struct Case {
    const char* name;
    std::optional<LocalHttpServer::Answer> answer;  // none: nothing listens
    DateTime expected;
    // Null means one info line whose wording the test does not fix.
    const char* logged;  // an info line, or "" for none
  };
  const Case cases[] = {
      {"ok", LocalHttpServer::Reply(200, {{"Date", kDate}}), kServerLocal, ""},
      {"404 with a date", LocalHttpServer::Reply(404, {{"date", kDate}}), kServerLocal, ""},
      {"numeric zone", LocalHttpServer::Reply(200, {{"Date", "Tue, 15 Nov 1994 08:12:31 +0000"}}),
       kDeviceLocal,
       "The date \"Tue, 15 Nov 1994 08:12:31 +0000\" does not match ddd, dd MMM yyyy HH:mm:ss "
       "'GMT'"},
      {"no date", LocalHttpServer::Reply(200), kDeviceLocal, "The response has no date header"},
      {"refused", std::nullopt, kDeviceLocal, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    if (c.answer) {
      server.Route("/", *c.answer);
      // Set for each answering case, so the table does not depend on where the refused case
      // stands.
      InternetTime::probePage = server.Url("/");
    } else {
      InternetTime::probePage = "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort());
    }
    std::vector<DateTime> results = RequestTime();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected);
    std::vector<std::string> infos = log.Texts(LogLevel::Info);
    if (c.logged == nullptr) {
      ASSERT_EQ(infos.size(), 1u);  // the network error's own text
      // Compares the first character, since the address of a literal says nothing about its
      // content; the null case must be handled before this dereference.
      EXPECT_FALSE(infos[0].empty());
    } else if (*c.logged == '\0') {
      EXPECT_THAT(infos, ::testing::IsEmpty());
    } else {
      EXPECT_THAT(infos, ::testing::ElementsAre(c.logged));
    }
  }
}

// Covers both a null host and one whose object is inactive. The empty request list shows that the
// page was not even asked.
TEST_F(InternetTimeTest, SafeRequestWithoutALiveHostRunsNothing) {
  server.Route("/", LocalHttpServer::Reply(200, {{"Date", kDate}}));
  int calls = 0;
  InternetTime::GetInternetTimeSafe(nullptr, [&](DateTime) { calls++; });
  host->object().SetActive(false);
  InternetTime::GetInternetTimeSafe(host, [&](DateTime) { calls++; });
  Frames(5);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(InternetTimeTest, ConnectionCountsFinalStatusesFrom200To298) {
  struct Case {
    int status;
    bool connected;
    const char* logged;
  };
  // 298 and 299 sit on either side of the upper limit. 299 yields false without a log line, so a
  // quiet log does not mean success.
  const Case cases[] = {
      {200, true, nullptr},
      {204, true, nullptr},
      {298, true, nullptr},
      {299, false, nullptr},
      {404, false, "The remote server returned an error: (404)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    log.Clear();
    server.Route("/", LocalHttpServer::Reply(c.status, {{"Date", kDate}}));
    int called = 0;
    // The callback runs once on success and not at all otherwise.
    EXPECT_EQ(InternetTime::CheckInternetConnectionCallback([&] { called++; }), c.connected);
    EXPECT_EQ(called, c.connected ? 1 : 0);
    if (c.logged) {
      EXPECT_TRUE(HasInfo(log, c.logged));
    } else {
      EXPECT_THAT(log.Texts(), ::testing::IsEmpty());
    }
  }

  // A redirect counts by where it ends.
  server.Route("/", LocalHttpServer::Reply(302, {{"Location", "/there"}}));
  // 302 itself lies outside the accepted range, so a true result shows that the redirect was
  // followed to the 204.
  server.Route("/there", LocalHttpServer::Reply(204));
  EXPECT_TRUE(InternetTime::CheckInternetConnection());
}

TEST_F(InternetTimeTest, ConnectionFailuresAreLoggedAndFalse) {
  InternetTime::probePage = "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort());
  EXPECT_FALSE(InternetTime::CheckInternetConnection());
  ASSERT_EQ(log.Texts(LogLevel::Info).size(), 1u);

  // A callback that fails turns success into false.
  log.Clear();
  InternetTime::probePage = server.Url("/");
  server.Route("/", LocalHttpServer::Reply(200));
  // The page answers 200, so the false result can only come from the exception, which is caught
  // inside the check and logged by its message.
  EXPECT_FALSE(InternetTime::CheckInternetConnectionCallback(
      [] { throw std::runtime_error("callback broke"); }));
  EXPECT_TRUE(HasInfo(log, "callback broke"));
}

TEST(InternetTimeDateHeader, TwoDatesAreWarnedOfAndALocalDateStaysWithinTheClocksYears) {
  LogCapture log;
  FixedOffsetZone zone(std::chrono::minutes(120));
  HttpResponse response;
  response.status = 200;
  response.headers = {{"Date", kDate}, {"date", "Wed, 16 Nov 1994 08:12:31 GMT"}};
  DateTime local;
  std::string error;
  ASSERT_TRUE(InternetTime::ReadDateHeader(response, zone, local, error));
  EXPECT_EQ(local, kServerLocal);
  EXPECT_THAT(log.Texts(LogLevel::Warning),
              ::testing::ElementsAre("The response has 2 date headers; the first one is read"));

  // Two hours east this moment falls in the year 10000, which is refused; one hour west it is
  // 22:59:59 on the same day and is accepted.
  response.headers = {{"Date", "Fri, 31 Dec 9999 23:59:59 GMT"}};
  EXPECT_FALSE(InternetTime::ReadDateHeader(response, zone, local, error));
  EXPECT_EQ(local, kServerLocal);  // untouched
  EXPECT_EQ(error, "The date header's time lies outside the years 1 to 9999 in the local zone");
  FixedOffsetZone west(std::chrono::minutes(-60));
  EXPECT_TRUE(InternetTime::ReadDateHeader(response, west, local, error));
  EXPECT_EQ(local.year, 9999);
}

// Each N makes a distinct type, so every Provide call adds its own entry to the service table.
template <int N>
struct Filler {};

// The comma fold makes one Provide call for each N, in ascending order for the sequence used
// below.
template <int... N>
void ProvideFillers(Services& services, std::integer_sequence<int, N...>) {
  (services.Provide(std::make_shared<Filler<N>>()), ...);
}

// The check reads the engine's services from its thread while the frame thread adds more (the
// table grows and rehashes under it); a thread sanitizer build sees any unguarded access.
TEST_F(InternetTimeTest, ConnectionCheckFromAnotherThread) {
  server.Route("/", LocalHttpServer::Reply(200));
  // Both values are atomic because the checker thread writes them while the frame thread polls.
  // Adding a bool counts each successful check as one.
  std::atomic<int> connected{0};
  std::atomic<bool> done{false};
  std::thread checker([&] {
    for (int i = 0; i < 10; i++) connected += InternetTime::CheckInternetConnection();
    done = true;
  });
  ProvideFillers(engine().services(), std::make_integer_sequence<int, 256>{});
  while (!done) Frames(1);
  // The thread must be joined before connected is read and before the locals it captured by
  // reference go away.
  checker.join();
  EXPECT_EQ(connected, 10);
}

// The two variants differ in more than their signature: the callback one also logs the page text,
// and on a bad header it skips the callback where the other returns the device time.
TEST_F(InternetTimeTest, FastVariants) {
  server.Route("/", LocalHttpServer::Reply(200, {{"Date", kDate}}, "page text"));
  EXPECT_EQ(InternetTime::GetInternetTimeFast(), kServerLocal);
  std::vector<DateTime> got;
  InternetTime::GetInternetTimeFast([&](DateTime t) { got.push_back(t); });
  EXPECT_THAT(got, ::testing::ElementsAre(kServerLocal));
  EXPECT_TRUE(HasInfo(log, "page text"));
  EXPECT_EQ(server.Requests().back(), "POST / HTTP/1.1");

  // A bad header: device time from the first, no callback from the second.
  log.Clear();
  // Drops the earlier answer, so the emptiness check below speaks only of the bad header.
  got.clear();
  server.Route("/", LocalHttpServer::Reply(200, {}, "page"));
  EXPECT_EQ(InternetTime::GetInternetTimeFast(), kDeviceLocal);
  InternetTime::GetInternetTimeFast([&](DateTime t) { got.push_back(t); });
  EXPECT_TRUE(got.empty());
  EXPECT_THAT(log.Texts(LogLevel::Info),
              ::testing::ElementsAre("Message: The response has no date header", "page",
                                     "Message: The response has no date header"));

  // No network: the device time, also through the callback.
  InternetTime::probePage = "http://127.0.0.1:" + std::to_string(LocalHttpServer::UnusedPort());
  // Unlike a bad header, an unreachable page still leads to a callback, with the device time.
  EXPECT_EQ(InternetTime::GetInternetTimeFast(), kDeviceLocal);
  InternetTime::GetInternetTimeFast([&](DateTime t) { got.push_back(t); });
  EXPECT_THAT(got, ::testing::ElementsAre(kDeviceLocal));
}

TEST_F(InternetTimeTest, TimeLabelShowsTheAnswerWhenItComes) {
  server.Route("/", LocalHttpServer::Reply(200, {{"Date", kDate}}));
  Label* label = nullptr;
  NetworkTimeLabel* shown = nullptr;
  BuildScene([&](Scene& s) {
    SceneObject& o = s.CreateObject("Time");
    label = &o.AddComponent<Label>();
    shown = &o.AddComponent<NetworkTimeLabel>();
  });
  Frames(1);
  shown->ShowNetworkTime();
  EXPECT_EQ(label->text, "Network time ...");
  // The placeholder is the prefix plus "...", so any other text means the answer has arrived. On a
  // timeout the placeholder stays and the last check fails.
  RunFramesUntil([&] { return label->text != "Network time ..."; });
  EXPECT_EQ(label->text, "Network time 1994-11-15 10:12:31");
}

TEST(InternetTimeSeconds, CountsFromTheUnixEpochInSixtyFourBits) {
  struct Case {
    DateTime t;
    int64_t seconds;
  };
  // 2147483648 is one more than a signed 32-bit integer holds. The last case lies half a second
  // before the epoch: rounding down would give -1, truncation gives 0.
  const Case cases[] = {
      {{1970, 1, 1, 0, 0, 0, 0}, 0},
      {{2021, 1, 1, 0, 0, 0, 0}, 1609459200},  // beyond what 32 bits hold from year 1
      {{2038, 1, 19, 3, 14, 8, 0}, 2147483648},
      {{1, 1, 1, 0, 0, 0, 0}, -62135596800},
      {{9999, 12, 31, 23, 59, 59, 999999}, 253402300799},
      {{1969, 12, 31, 23, 59, 59, 500000}, 0},  // truncated toward zero
  };
  for (const Case& c : cases) EXPECT_EQ(InternetTime::DateTimeToSeconds(c.t), c.seconds);
}

}  // namespace
}  // namespace minihub
