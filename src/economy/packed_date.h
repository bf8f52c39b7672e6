// The packed 64-bit form in which a time-based reward stores its last claim time, and the local
// date-time it packs.
//
//   LocalDateTime now = LocalNow(engine().clock());
//   prefs.SetString(key, PackedDateText(now, clock.Zone()));     // "-8584975396854775808"
//   LocalDateTime claimed = ParsePackedDate(text, clock.Zone()).value_or(kZeroDate);
//
// A local date-time is the wall reading of a local clock in ticks of 100 ns; two of them
// subtract by their readings, so a change of the zone's offset between them counts in the
// difference. The packed form holds the instant in UTC: ticks since 0001-01-01 00:00:00
// (proleptic Gregorian), plus 2^62 when that count is negative (a local time on the first day
// of year 1 east of UTC), with bit 63 set to mark a local time; written as signed decimal text,
// current dates are negative numbers. Reading converts the instant back to the zone's local time.
// A value without bit 63 holds an unzoned reading in bits 0-61 (and a kind in bits 62-63);
// nothing here writes one, but it reads as that reading.
// Only readings of the years 1 to 9999 are dates; anything else does not unpack.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/clock.h"

namespace minihub {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
// A local wall reading (epoch 1970-01-01 00:00:00 of the local clock).
using LocalDateTime = std::chrono::local_time<Ticks>;

// 0001-01-01 00:00:00, the earliest date, and 9999-12-31 23:59:59.9999999, the latest.
inline constexpr LocalDateTime kZeroDate{Ticks{-621'355'968'000'000'000}};
inline constexpr LocalDateTime kLastDate{Ticks{2'534'023'007'999'999'999}};

LocalDateTime ToLocalDateTime(WallTime utc, const TimeZone& zone);
LocalDateTime LocalNow(const Clock& clock);
// Ticks of the reading since 0001-01-01, as the packed form counts them.
int64_t TicksSinceYearOne(LocalDateTime local);

// The packed form of a local date-time of the years 1 to 9999, read in `zone` (a reading that
// occurs twice packs as its first occurrence).
int64_t PackDate(LocalDateTime local, const TimeZone& zone);
// The local date-time of a packed value in `zone`; nothing when it is no date of the years 1 to
// 9999 there.
std::optional<LocalDateTime> UnpackDate(int64_t packed, const TimeZone& zone);

// The packed form as stored text: signed decimal digits.
std::string PackedDateText(LocalDateTime local, const TimeZone& zone);
// Nothing when the text is no signed 64-bit decimal integer or unpacks to no date.
std::optional<LocalDateTime> ParsePackedDate(std::string_view text, const TimeZone& zone);

// "2024-01-15 10:00:00" (seconds truncated), for transcripts.
std::string LocalDateText(LocalDateTime local);

}  // namespace minihub
