// The wall clock of a session: fixed and moving only with the frames run (reproducible
// transcripts), or the machine's; in both cases `clock +SECONDS` / `clock set` shift it.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/clock.h"

namespace minihub {

class SessionClock final : public Clock {
 public:
  // The machine's clock and zone.
  SessionClock();
  // Starts at `start` in `zone`; only Elapse, Shift and Set move it.
  SessionClock(WallTime start, std::shared_ptr<const TimeZone> zone);

  WallTime NowUtc() const override;
  const TimeZone& Zone() const override { return *zone_; }

  bool fixed() const { return fixed_; }
  // Game time has passed: a fixed clock moves on with it.
  void Elapse(double seconds);
  // Both refuse (return false, changing nothing) a time outside the years 1 to 9999, which no
  // date form of the app can hold.
  bool Shift(double seconds);
  bool Set(WallTime now);
  void SetZone(std::shared_ptr<const TimeZone> zone) { zone_ = std::move(zone); }

 private:
  bool fixed_;
  WallTime base_;
  double elapsed_ = 0;  // seconds, kept as a double so frame lengths add up exactly
  std::chrono::microseconds shift_{0};
  std::shared_ptr<const TimeZone> zone_;
};

// The earliest and latest instants a session clock shows: 0001-01-01T00:00:00Z and
// 9999-12-31T23:59:59.999999Z.
WallTime EarliestClockTime();
WallTime LatestClockTime();

// "2024-01-15T10:00:00+02:00": the instant and, when an offset or "Z" is written, its zone
// (left null otherwise). False on anything that is not such a text.
bool ParseClockText(const std::string& text, WallTime& instant,
                    std::shared_ptr<const TimeZone>& zone);
// The local time of `clock` with its offset: "2024-01-15T12:00:00+02:00".
std::string LocalTimeText(const Clock& clock);

}  // namespace minihub
