/*
 * Converts local wall readings to signed 64-bit packed values and back, with the zone's offset
 * bridging reading and instant. Packing takes a reading through the zone to UTC and then sets the
 * marker bit; unpacking undoes these steps in reverse and rejects results outside the supported
 * years. The text functions only wrap this pair, so the range and zone rules live in PackDate and
 * UnpackDate.
 */
#include "economy/packed_date.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/text.h"

namespace minihub {

using namespace std::chrono;

namespace {

constexpr int64_t kTicksTo1970 = 621'355'968'000'000'000;  // 0001-01-01 to 1970-01-01
constexpr int64_t kTicksPerDay = 864'000'000'000;
constexpr uint64_t kLocalBit = uint64_t{1} << 63;
constexpr int64_t kTicksCeiling = int64_t{1} << 62;
constexpr uint64_t kTicksMask = uint64_t{kTicksCeiling} - 1;

// Flooring moves negative counts (before 1970) back instead of towards zero, so the microsecond
// reading never lies after the tick it came from.
WallTime WallTimeOfTicks(Ticks sinceEpoch) {
  return WallTime(floor<microseconds>(sinceEpoch));
}

std::optional<LocalDateTime> InDateRange(LocalDateTime local) {
  if (local < kZeroDate || local > kLastDate) return std::nullopt;
  return local;
}

}  // namespace

LocalDateTime ToLocalDateTime(WallTime utc, const TimeZone& zone) {
  return LocalDateTime(duration_cast<Ticks>(utc.time_since_epoch() + zone.OffsetAt(utc)));
}

LocalDateTime LocalNow(const Clock& clock) {
  return ToLocalDateTime(clock.NowUtc(), clock.Zone());
}

int64_t TicksSinceYearOne(LocalDateTime local) {
  return local.time_since_epoch().count() + kTicksTo1970;
}

int64_t PackDate(LocalDateTime local, const TimeZone& zone) {
  local = std::clamp(local, kZeroDate, kLastDate);
  const WallTime reading = WallTimeOfTicks(local.time_since_epoch());
  const WallTime utc = zone.FromLocal(ToDateTime(reading));
  // The offset comes from the microsecond reading but is subtracted from the full tick count, so
  // the last 100 ns digit survives.
  const Ticks offset = duration_cast<Ticks>(reading - utc);
  int64_t ticks = TicksSinceYearOne(local) - offset.count();
  // Only the first day of year 1, east of UTC, lies before 0001-01-01 in UTC.
  if (ticks < 0) ticks += kTicksCeiling;
  return static_cast<int64_t>(static_cast<uint64_t>(ticks) | kLocalBit);
}

std::optional<LocalDateTime> UnpackDate(int64_t packed, const TimeZone& zone) {
  const auto bits = static_cast<uint64_t>(packed);
  auto ticks = static_cast<int64_t>(bits & kTicksMask);
  if ((bits & kLocalBit) == 0) return InDateRange(LocalDateTime(Ticks(ticks - kTicksTo1970)));
  // Counts within a day of 2^62 are the wrapped negative ones; year 9999 ends near 3.16e18, far
  // below 4.61e18. For 0001-01-01 00:00 at UTC+2, 2^62 - 72,000,000,000 becomes -72,000,000,000
  // again.
  if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
  const Ticks utcSinceEpoch(ticks - kTicksTo1970);
  const seconds offset = zone.OffsetAt(WallTimeOfTicks(utcSinceEpoch));
  return InDateRange(LocalDateTime(utcSinceEpoch + duration_cast<Ticks>(offset)));
}

std::string PackedDateText(LocalDateTime local, const TimeZone& zone) {
  return IntText(PackDate(local, zone));
}

std::optional<LocalDateTime> ParsePackedDate(std::string_view text, const TimeZone& zone) {
  const std::optional<int64_t> packed = ParseInt64(text);
  if (!packed) return std::nullopt;
  return UnpackDate(*packed, zone);
}

std::string LocalDateText(LocalDateTime local) {
  const DateTime t = ToDateTime(WallTimeOfTicks(local.time_since_epoch()));
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return buffer;
}

}  // namespace minihub
