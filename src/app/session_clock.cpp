#include "app/session_clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace minihub {

using namespace std::chrono;

SessionClock::SessionClock() : fixed_(false), zone_(std::make_shared<SystemZone>()) {}

SessionClock::SessionClock(WallTime start, std::shared_ptr<const TimeZone> zone)
    : fixed_(true), base_(start), zone_(std::move(zone)) {
  if (!zone_) zone_ = std::make_shared<FixedOffsetZone>(minutes(0), "UTC");
}

WallTime SessionClock::NowUtc() const {
  if (!fixed_) return time_point_cast<microseconds>(system_clock::now()) + shift_;
  return base_ + microseconds(std::llround(elapsed_ * 1e6)) + shift_;
}

void SessionClock::Elapse(double seconds) {
  if (fixed_) elapsed_ += seconds;
}

void SessionClock::Shift(double seconds) {
  shift_ += microseconds(std::llround(seconds * 1e6));
}

void SessionClock::Set(WallTime now) {
  shift_ += now - NowUtc();
}

bool ParseClockText(const std::string& text, WallTime& instant,
                    std::shared_ptr<const TimeZone>& zone) {
  if (!ParseIso8601(text, instant)) return false;
  zone = nullptr;
  if (!text.empty() && text.back() == 'Z') {
    zone = std::make_shared<FixedOffsetZone>(minutes(0), "UTC");
  } else if (text.size() > 6 && text[text.size() - 3] == ':' &&
             (text[text.size() - 6] == '+' || text[text.size() - 6] == '-')) {
    int h = std::atoi(text.substr(text.size() - 5, 2).c_str());
    int m = std::atoi(text.substr(text.size() - 2, 2).c_str());
    minutes offset = hours(h) + minutes(m);
    zone = std::make_shared<FixedOffsetZone>(text[text.size() - 6] == '-' ? -offset : offset);
  }
  return true;
}

std::string LocalTimeText(const Clock& clock) {
  WallTime now = clock.NowUtc();
  DateTime t = clock.Zone().ToLocal(now);
  auto offset = duration_cast<minutes>(clock.Zone().OffsetAt(now)).count();
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, offset < 0 ? '-' : '+',
                int(std::abs(offset) / 60), int(std::abs(offset) % 60));
  return buffer;
}

}  // namespace minihub
