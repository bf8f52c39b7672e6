// The wall clock: now in UTC, and a time zone that converts instants between UTC and local time.
//
// Engine time (frames, waits) never comes from here; this is the calendar the player's device
// shows. The runner uses the system's clock; tests use a ManualClock with a zone of their choice.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace minihub {

using WallTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;

// A broken-down local (or UTC) calendar time.
struct DateTime {
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0, microsecond = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

DateTime ToDateTime(WallTime instant);  // calendar fields of an instant, read as UTC
WallTime FromDateTime(const DateTime& utc);
// "2024-01-31T12:00:00" with an optional ".ffffff" and "Z" or "+hh:mm"; without an offset the
// text is read as UTC. Returns false on anything else.
bool ParseIso8601(const std::string& text, WallTime& out);
std::string FormatIso8601(WallTime instant);  // "2024-01-31T12:00:00Z"

class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Local time minus UTC at the given instant.
  virtual std::chrono::seconds OffsetAt(WallTime utc) const = 0;
  virtual std::string Name() const = 0;

  DateTime ToLocal(WallTime utc) const;
  // The instant whose local time is `local` (for a local time that occurs twice, the first).
  WallTime FromLocal(const DateTime& local) const;
};

class FixedOffsetZone : public TimeZone {
 public:
  explicit FixedOffsetZone(std::chrono::minutes offset, std::string name = "");
  std::chrono::seconds OffsetAt(WallTime) const override { return offset_; }
  std::string Name() const override { return name_; }

 private:
  std::chrono::seconds offset_;
  std::string name_;
};

// The zone of the machine (TZ or /etc/localtime), through the C library.
class SystemZone : public TimeZone {
 public:
  std::chrono::seconds OffsetAt(WallTime utc) const override;
  std::string Name() const override;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual WallTime NowUtc() const = 0;
  virtual const TimeZone& Zone() const = 0;

  DateTime NowLocal() const { return Zone().ToLocal(NowUtc()); }
};

class SystemClock : public Clock {
 public:
  WallTime NowUtc() const override;
  const TimeZone& Zone() const override { return zone_; }

 private:
  SystemZone zone_;
};

// A clock that moves only when told to: tests and scripted sessions.
class ManualClock : public Clock {
 public:
  explicit ManualClock(WallTime now = {}, std::shared_ptr<const TimeZone> zone = nullptr);
  WallTime NowUtc() const override { return now_; }
  const TimeZone& Zone() const override { return *zone_; }

  void Set(WallTime now) { now_ = now; }
  void Advance(std::chrono::microseconds by) { now_ += by; }
  void SetZone(std::shared_ptr<const TimeZone> zone);

 private:
  WallTime now_;
  std::shared_ptr<const TimeZone> zone_;
};

}  // namespace minihub
