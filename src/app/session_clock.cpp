/*
 * Computes the session's time as a sum. A fixed clock shows its base plus the shift plus the
 * elapsed frame time, while the machine's clock shows the system time plus the shift. Shift and
 * Set only ever change the shift, and Elapse only the elapsed seconds, so the parts stay
 * independent.
 */
#include "app/session_clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace minihub {

using namespace std::chrono;

SessionClock::SessionClock() : fixed_(false), zone_(std::make_shared<SystemZone>()) {}

SessionClock::SessionClock(WallTime start, std::shared_ptr<const TimeZone> zone)
    : fixed_(true), base_(start), zone_(std::move(zone)) {
  // Zone() dereferences the pointer, so a clock text without an offset, which leaves the zone
  // null, falls back to UTC here.
  if (!zone_) zone_ = std::make_shared<FixedOffsetZone>(minutes(0), "UTC");
}

WallTime EarliestClockTime() {
  return WallTime(sys_days(year(1) / January / 1));
}

WallTime LatestClockTime() {
  return WallTime(sys_days(year(10000) / January / 1)) - microseconds(1);
}

namespace {

// Microseconds since the epoch, kept within the clock's years (a long run of frames included).
WallTime Clamped(double micros) {
  double low = static_cast<double>(EarliestClockTime().time_since_epoch().count());
  double high = static_cast<double>(LatestClockTime().time_since_epoch().count());
  // Written as a negation so that NaN, which fails every comparison, also ends up at the low
  // limit.
  if (!(micros >= low)) micros = low;
  if (micros > high) micros = high;
  return WallTime(microseconds(std::llround(micros)));
}

}  // namespace

WallTime SessionClock::NowUtc() const {
  if (!fixed_) {
    WallTime now = time_point_cast<microseconds>(system_clock::now());
    return Clamped(static_cast<double>(now.time_since_epoch().count()) +
                   static_cast<double>(shift_.count()));
  }
  // Until a frame has run, the sum stays in whole microseconds and avoids the rounding of a
  // double.
  if (elapsed_ == 0) return base_ + shift_;
  return Clamped(static_cast<double>((base_ + shift_).time_since_epoch().count()) + elapsed_ * 1e6);
}

void SessionClock::Elapse(double seconds) {
  if (!fixed_ || !std::isfinite(seconds)) return;
  elapsed_ += seconds;
  // The clock stops at the end of its range, so that a later Set or Shift still works.
  double start = static_cast<double>((base_ + shift_).time_since_epoch().count());
  double high = static_cast<double>(LatestClockTime().time_since_epoch().count());
  // With 5 s left in the range, a step of 8 s leaves the clock showing its last instant, not 3 s
  // beyond it.
  if (start + elapsed_ * 1e6 > high) elapsed_ = (high - start) / 1e6;
}

bool SessionClock::Shift(double seconds) {
  double micros = seconds * 1e6;
  // The target is checked before shift_ is touched, so a refused shift changes nothing.
  double target = static_cast<double>(NowUtc().time_since_epoch().count()) + micros;
  if (!std::isfinite(micros) ||
      target < static_cast<double>(EarliestClockTime().time_since_epoch().count()) ||
      target > static_cast<double>(LatestClockTime().time_since_epoch().count()))
    return false;
  shift_ += microseconds(std::llround(micros));
  return true;
}

bool SessionClock::Set(WallTime now) {
  if (now < EarliestClockTime() || now > LatestClockTime()) return false;
  // Elapsed time isn't reset; the difference takes it into account. With a base of 10:00:00 and 30
  // s elapsed, setting 12:00:00 adds 1:59:30 to the shift.
  shift_ += now - NowUtc();
  return true;
}

bool ParseClockText(const std::string& text, WallTime& instant,
                    std::shared_ptr<const TimeZone>& zone) {
  if (!ParseIso8601(text, instant)) return false;
  zone = nullptr;
  // The ending decides the zone: "+02:00" gives 120 minutes and "-05:30" gives -330. The colon
  // test keeps the hyphens of a plain date from passing for an offset's sign.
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
  // The sign is printed apart from the digits, since -30 minutes divided by 60 is 0 hours and
  // would lose it.
  auto offset = duration_cast<minutes>(clock.Zone().OffsetAt(now)).count();
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month,
                t.day, t.hour, t.minute, t.second, offset < 0 ? '-' : '+',
                int(std::abs(offset) / 60), int(std::abs(offset) % 60));
  return buffer;
}

}  // namespace minihub
