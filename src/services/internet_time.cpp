/*
 * Finds the current time from the date header of a probe page and falls back to the device's
 * clock, and uses the same page to test the connection. GetInternetTimeSafe runs as a task on a
 * component and waits without blocking, while the other requests block the calling thread until
 * the reply is in. The time readers share ReadDateHeader, which turns the header into local time.
 * Failures are logged and not thrown.
 */
#include "services/internet_time.h"

#include <strings.h>

#include <chrono>
#include <exception>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/text.h"
#include "platform/net/http_client.h"
#include "platform/net/http_date.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(InternetTime);

// Puts probePage back to its default with the other process statics, so a page set in one process
// does not carry over to the next.
MINIHUB_PROCESS_STATICS(InternetTime) {
  InternetTime::probePage = InternetTime::kDefaultProbePage;
}

namespace {

// Requests use the engine's client, made by the first request on whichever thread it comes.
HttpClient& Client() {
  return HttpClient::Of(Engine::Current());
}

DateTime DeviceTime() {
  return Engine::Current().clock().NowLocal();
}

}  // namespace

// Returns false with a reason in error, and leaves local untouched, when the header is missing,
// unreadable or out of range.
bool InternetTime::ReadDateHeader(const HttpResponse& response, const TimeZone& zone,
                                  DateTime& local, std::string& error) {
  const std::string* header = response.Header("date");
  if (header == nullptr) {
    error = "The response has no date header";
    return false;
  }
  int dates = 0;
  // Header names are compared without regard to case, and the length check keeps longer names that
  // begin with "date" out of the count.
  for (const HttpHeader& each : response.headers)
    dates += each.name.size() == 4 && strncasecmp(each.name.c_str(), "date", 4) == 0;
  if (dates > 1)
    Log::Warning("The response has " + IntText(dates) + " date headers; the first one is read");
  WallTime utc;
  if (!ParseHttpDate(*header, utc, error)) return false;
  // The range check has to follow the conversion: 9999-12-31 23:30 UTC falls in the year 10000 in
  // a zone one hour ahead.
  DateTime read = zone.ToLocal(utc);
  // As the clock: a local time outside the years 1 to 9999 is not a date the app can show.
  if (read.year < 1 || read.year > 9999) {
    error = "The date header's time lies outside the years 1 to 9999 in the local zone";
    return false;
  }
  local = read;
  return true;
}

// With a null or inactive host nothing starts and the callback is not called.
void InternetTime::GetInternetTimeSafe(Component* host, TimeCallback callback) {
  if (host == nullptr || !host->isActiveAndEnabled()) return;
  host->StartTask(SetRequest(std::move(callback)));
}

// The callback is taken by value, so it lives in the coroutine while the request is pending.
Task InternetTime::SetRequest(TimeCallback callback) {
  Engine& engine = Engine::Current();
  // The fallback is read before the request, so after a failure the callback gets the time at
  // which the request began.
  DateTime result = engine.clock().NowLocal();
  std::shared_ptr<HttpRequest> request = HttpClient::Of(engine).Get(probePage);
  co_await request;
  HttpResponse response = request->response();
  if (response.networkError()) {
    Log::Info(response.error);
  } else {
    DateTime serverTime;
    std::string error;
    // The status is not looked at: an error page with a valid date header still gives the time.
    if (ReadDateHeader(response, engine.clock().Zone(), serverTime, error))
      result = serverTime;
    else
      Log::Info(error);
  }
  if (callback) callback(result);
}

bool InternetTime::CheckInternetConnection() {
  return CheckInternetConnectionCallback(nullptr);
}

// False can also mean that the page answered but the callback threw.
bool InternetTime::CheckInternetConnectionCallback(std::function<void()> callback) {
  HttpResponse response = Client().GetBlocking(probePage);
  if (response.networkError()) {
    Log::Info(response.error);
    return false;
  }
  if (response.status >= 400) {
    // What a client that treats error statuses as failures would report.
    Log::Info("The remote server returned an error: (" + IntText(response.status) + ").");
    return false;
  }
  // Other replies outside success, such as a redirect with 301, also count as no connection but
  // are not logged.
  if (response.status < 200 || response.status > 298) return false;
  if (callback) {
    try {
      callback();
    } catch (const std::exception& e) {
      Log::Info(e.what());
      return false;
    } catch (...) {
      // Catches thrown values that do not derive from std::exception.
      Log::Info("Unknown exception");
      return false;
    }
  }
  return true;
}

DateTime InternetTime::GetInternetTimeFast() {
  HttpResponse response = Client().GetBlocking(probePage);
  DateTime result;
  // Starts as the network error, if there was one; otherwise ReadDateHeader fills it, so the
  // message below has the right reason in both cases.
  std::string error = response.error;
  if (!response.networkError() &&
      ReadDateHeader(response, Engine::Current().clock().Zone(), result, error))
    return result;
  Log::Info("Message: " + error);
  return DeviceTime();
}

// Sends an empty form by POST and blocks until it ends, so the callback runs on the calling thread
// before this returns. A network error passes on the device's time.
void InternetTime::GetInternetTimeFast(TimeCallback callback) {
  std::shared_ptr<HttpRequest> request = Client().PostForm(probePage, "");
  request->Wait();
  HttpResponse response = request->response();
  if (response.networkError()) {
    Log::Info(response.error);
    if (callback) callback(DeviceTime());
    return;
  }
  Log::Info(response.body);
  DateTime result;
  std::string error;
  if (!ReadDateHeader(response, Engine::Current().clock().Zone(), result, error)) {
    Log::Info("Message: " + error);
    return;
  }
  if (callback) callback(result);
}

// Fixed-width fields from year to second, as in "2024-11-23 14:35:59".
std::string InternetTime::DateTimeText(const DateTime& t) {
  return PadInt(t.year, 4) + "-" + PadInt(t.month, 2) + "-" + PadInt(t.day, 2) + " " +
         PadInt(t.hour, 2) + ":" + PadInt(t.minute, 2) + ":" + PadInt(t.second, 2);
}

int64_t InternetTime::DateTimeToSeconds(const DateTime& dateTime) {
  using namespace std::chrono;
  // The cast drops any fraction of a second. No zone is passed in, so the fields are counted as
  // they stand.
  return duration_cast<seconds>(FromDateTime(dateTime).time_since_epoch()).count();
}

}  // namespace minihub
