/*
 * Converts between microsecond instants and calendar fields, with UTC as the common ground.
 * Parsing fills a DateTime, turns it into an instant and takes off the text's offset; formatting
 * goes the other way. A zone supplies an offset, which is added to an instant before its local
 * fields are read.
 */
#include "platform/engine/clock.h"

#include <cstdio>
#include <ctime>

namespace minihub {

using namespace std::chrono;

DateTime ToDateTime(WallTime instant) {
  // Floor rather than truncation keeps the time of day non-negative before 1970: one microsecond
  // before the epoch gives 1969-12-31 23:59:59.999999.
  auto days = floor<std::chrono::days>(instant);
  year_month_day ymd{sys_days(days)};
  auto rest = instant - days;
  hh_mm_ss<microseconds> hms{duration_cast<microseconds>(rest)};
  return {int(ymd.year()),
          int(unsigned(ymd.month())),
          int(unsigned(ymd.day())),
          int(hms.hours().count()),
          int(hms.minutes().count()),
          int(hms.seconds().count()),
          int(hms.subseconds().count())};
}

WallTime FromDateTime(const DateTime& t) {
  // A day past the month's end rolls over, so 30 February 2023 becomes 2 March; ParseIso8601
  // therefore checks the date itself.
  sys_days days{year(t.year) / month(unsigned(t.month)) / day(unsigned(t.day))};
  return WallTime(duration_cast<microseconds>(days.time_since_epoch()) + hours(t.hour) +
                  minutes(t.minute) + seconds(t.second) + microseconds(t.microsecond));
}

bool ParseIso8601(const std::string& text, WallTime& out) {
  DateTime t;
  int consumed = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &consumed) != 6)
    return false;
  // Second 60 passes and carries over in FromDateTime: 23:59:60 becomes midnight of the next day.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 60)
    return false;
  std::string rest = text.substr(static_cast<size_t>(consumed));
  if (!rest.empty() && rest[0] == '.') {
    size_t digits = 1;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) digits++;
    // Padded or cut to six digits: ".5" gives 500000 microseconds, ".1234567" gives 123456.
    std::string fraction = (rest.substr(1, digits - 1) + "000000").substr(0, 6);
    t.microsecond = std::stoi(fraction);
    rest = rest.substr(digits);
  }
  seconds offset{0};
  if (rest == "Z" || rest.empty()) {
  } else if ((rest[0] == '+' || rest[0] == '-') && rest.size() == 6 && rest[3] == ':') {
    int h = 0, m = 0;
    if (std::sscanf(rest.c_str() + 1, "%2d:%2d", &h, &m) != 2) return false;
    offset = hours(h) + minutes(m);
    // Negated after the sum so that the minutes take the sign too: "-03:30" is -210 minutes, and
    // subtracting that moves the instant later.
    if (rest[0] == '-') offset = -offset;
  } else {
    return false;
  }
  year_month_day ymd{year(t.year) / month(unsigned(t.month)) / day(unsigned(t.day))};
  // Catches days the range check lets through, such as 31 April; `out` is written only once
  // everything has passed.
  if (!ymd.ok()) return false;
  out = FromDateTime(t) - offset;
  return true;
}

std::string FormatIso8601(WallTime instant) {
  DateTime t = ToDateTime(instant);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buffer;
}

DateTime TimeZone::ToLocal(WallTime utc) const {
  return ToDateTime(utc + OffsetAt(utc));
}

WallTime TimeZone::FromLocal(const DateTime& local) const {
  WallTime asUtc = FromDateTime(local);
  // Two rounds settle the offset across a change of daylight saving time.
  WallTime guess = asUtc - OffsetAt(asUtc);
  WallTime second = asUtc - OffsetAt(guess);
  return std::min(guess, second);
}

FixedOffsetZone::FixedOffsetZone(minutes offset, std::string name)
    : offset_(offset), name_(std::move(name)) {
  if (name_.empty()) {
    auto total = offset.count();
    char buffer[16];
    // The sign is printed apart from the magnitudes, so -210 minutes reads "UTC-03:30".
    std::snprintf(buffer, sizeof buffer, "UTC%c%02d:%02d", total < 0 ? '-' : '+',
                  int(std::abs(total) / 60), int(std::abs(total) % 60));
    name_ = buffer;
  }
}

seconds SystemZone::OffsetAt(WallTime utc) const {
  std::time_t t = system_clock::to_time_t(time_point_cast<system_clock::duration>(utc));
  std::tm local{};
  localtime_r(&t, &local);
  return seconds(local.tm_gmtoff);
}

std::string SystemZone::Name() const {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // The abbreviation in force now, so it can change with daylight saving time.
  return local.tm_zone ? local.tm_zone : "UTC";
}

WallTime SystemClock::NowUtc() const {
  return time_point_cast<microseconds>(system_clock::now());
}

ManualClock::ManualClock(WallTime now, std::shared_ptr<const TimeZone> zone) : now_(now) {
  SetZone(std::move(zone));
}

void ManualClock::SetZone(std::shared_ptr<const TimeZone> zone) {
  // Null means UTC. The constructor comes through here as well, which is what lets Zone()
  // dereference zone_ unchecked.
  zone_ = zone ? std::move(zone) : std::make_shared<FixedOffsetZone>(minutes(0), "UTC");
}

}  // namespace minihub
