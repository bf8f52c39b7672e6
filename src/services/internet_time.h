// InternetTime: the time and the reachability of the internet, without trusting the device.
//
//   InternetTime::GetInternetTimeSafe(this, [](DateTime local) { ... });  // later, frame thread
//   if (InternetTime::CheckInternetConnection()) ...                    // blocks this thread
//
// Both ask the probe page: the time is its response's "date" header (read as universal time,
// handed over as local time in the wall clock's zone), and the internet counts as reachable when
// the page answers 200 to 298. Nothing fails outward: a failure is an info line in the log and
// the device's local time, or false. The operations are static; the component only exists so
// that a scene can carry it (and host the request's task).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"

namespace minihub {

struct HttpResponse;

class InternetTime : public Component {
 public:
  using TimeCallback = std::function<void(DateTime)>;

  static constexpr const char* kDefaultProbePage = "https://example.com/";
  // The page every operation asks (a well-known page that always answers with a date). Set it
  // before requests run; it is read from whichever thread checks the connection.
  static inline std::string probePage = kDefaultProbePage;

  // Runs SetRequest as a task of host (nothing without a live host); callback once, later.
  static void GetInternetTimeSafe(Component* host, TimeCallback callback);
  static Task SetRequest(TimeCallback callback);

  static bool CheckInternetConnection();
  static bool CheckInternetConnectionCallback(std::function<void()> callback);

  // Immediate variants: they wait for the page on the calling thread.
  static DateTime GetInternetTimeFast();
  static void GetInternetTimeFast(TimeCallback callback);

  // Whole seconds from 1970-01-01 00:00:00 to the calendar time, as it stands (truncated
  // toward zero, negative before 1970). Wide enough for every date.
  static int64_t DateTimeToSeconds(const DateTime& dateTime);

  // "2024-01-15 12:00:00".
  static std::string DateTimeText(const DateTime& t);

  // The probe's "date" header as local time; false with a message when missing or malformed.
  static bool ReadDateHeader(const HttpResponse& response, const TimeZone& zone, DateTime& local,
                             std::string& error);
};

}  // namespace minihub
