/*
 * Checks the packed form against fixed decimal texts, by round trips at the ends of the date
 * range, and by unpacking chosen bit patterns and malformed text. Three fixed-offset zones, at,
 * east of and west of UTC, serve the tests, so the expected values depend neither on the machine's
 * own zone nor on daylight saving.
 */
#include "economy/packed_date.h"

#include <gtest/gtest.h>

#include <limits>

namespace minihub {
namespace {

using std::chrono::minutes;

// Treats the fields as UTC and keeps the resulting count unchanged, so no zone offset enters the
// expected values.
LocalDateTime Reading(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  const WallTime asUtc = FromDateTime({year, month, day, hour, minute, second, 0});
  return LocalDateTime(std::chrono::duration_cast<Ticks>(asUtc.time_since_epoch()));
}

const FixedOffsetZone kUtc(minutes(0));
const FixedOffsetZone kEast(minutes(120));   // UTC+02:00
const FixedOffsetZone kWest(minutes(-300));  // UTC-05:00

TEST(PackedDateTest, PacksTheUtcInstantOfALocalReadingAndReadsItBackInTheZone) {
  struct Case {
    const char* what;
    const TimeZone& zone;
    LocalDateTime local;
    const char* text;
  };
  const Case cases[] = {
      {"2024-01-01 00:00 UTC", kUtc, Reading(2024, 1, 1), "-8584975396854775808"},
      {"the same instant east", kEast, Reading(2024, 1, 1, 2), "-8584975396854775808"},
      {"the same instant west", kWest, Reading(2023, 12, 31, 19), "-8584975396854775808"},
      {"before 1970", kUtc, Reading(1969, 7, 20, 20, 17), "-8602157898654775808"},
      {"a morning east", kEast, Reading(2024, 1, 15, 10), "-8584963012854775808"},
      // UTC lies on the day before year 1: the count is stored 2^62 up.
      {"year 1 east", kEast, Reading(1, 1, 1), "-4611686090427387904"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PackedDateText(c.local, c.zone), c.text);
    EXPECT_EQ(ParsePackedDate(c.text, c.zone), c.local);
  }
}

TEST(PackedDateTest, TheFirstAndLastDatesRoundTripInEveryZone) {
  for (const TimeZone* zone :
       {static_cast<const TimeZone*>(&kUtc), static_cast<const TimeZone*>(&kEast),
        static_cast<const TimeZone*>(&kWest)}) {
    SCOPED_TRACE(zone->Name());
    // In the eastern zone kZeroDate falls before year 1 in UTC and takes the 2^62 path. In the
    // western one kLastDate falls in year 10000 in UTC and must still unpack, because the range is
    // checked after the offset is applied.
    for (LocalDateTime local : {kZeroDate, kLastDate, Reading(1, 1, 1, 23, 59, 59)})
      EXPECT_EQ(UnpackDate(PackDate(local, *zone), *zone), local);
  }
}

// 10:00 at UTC+2 is 08:00 in UTC and 03:00 at UTC-5: the text keeps the instant, not the reading.
TEST(PackedDateTest, AReadingMovesWithTheZoneItIsReadIn) {
  const std::string text = PackedDateText(Reading(2024, 1, 15, 10), kEast);
  EXPECT_EQ(ParsePackedDate(text, kUtc), Reading(2024, 1, 15, 8));
  EXPECT_EQ(ParsePackedDate(text, kWest), Reading(2024, 1, 15, 3));
}

TEST(PackedDateTest, ValuesAcrossTheWholeRange) {
  // Only bit 63 is set in this value, so its tick count is 0; adding a count to it gives the
  // marked form of that count.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kUtcKind = int64_t{1} << 62;
  constexpr int64_t k2024 = 638396640000000000;  // ticks of 2024-01-01 00:00
  struct Case {
    const char* what;
    int64_t packed;
    const TimeZone& zone;
    std::optional<LocalDateTime> local;
  };
  const Case cases[] = {
      {"lowest: UTC 0001-01-01 00:00, east", kMin, kEast, Reading(1, 1, 1, 2)},
      {"lowest, west: before year 1", kMin, kWest, std::nullopt},
      // -1 has every tick bit set: one tick before year 1 in UTC.
      {"-1, east", -1, kEast, kZeroDate + std::chrono::hours(2) - Ticks(1)},
      {"-1, UTC", -1, kUtc, std::nullopt},
      {"the last date with bit 63, UTC", kMin + 3155378975999999999, kUtc, kLastDate},
      {"the last date with bit 63, east: past year 9999", kMin + 3155378975999999999, kEast,
       std::nullopt},
      // Without bit 63 the ticks are the reading itself, whatever the zone.
      {"no kind bits", k2024, kEast, Reading(2024, 1, 1)},
      {"bit 62 only", kUtcKind | k2024, kWest, Reading(2024, 1, 1)},
      {"zero", 0, kEast, kZeroDate},
      {"highest: ticks past year 9999", kMax, kUtc, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UnpackDate(c.packed, c.zone), c.local);
  }
}

TEST(PackedDateTest, TextThatIsNoSigned64BitIntegerDoesNotParse) {
  // The two long bare numbers lie one past either end of the signed 64-bit range; the minimum
  // itself, parsed after the loop, is valid.
  for (const char* text : {"", "abc", "-", "12 34", "1.5", "0x10", "9223372036854775808",
                           "-9223372036854775809", "638396640000000000 days"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParsePackedDate(text, kUtc), std::nullopt);
  }
  EXPECT_EQ(ParsePackedDate("-9223372036854775808", kEast), Reading(1, 1, 1, 2));
}

TEST(PackedDateTest, LocalDateText) {
  // 9,999,999 ticks are one short of a full second, so rounding would show :10 instead of :09.
  EXPECT_EQ(LocalDateText(Reading(2024, 1, 15, 10, 5, 9) + Ticks(9'999'999)),
            "2024-01-15 10:05:09");
  EXPECT_EQ(LocalDateText(kZeroDate), "0001-01-01 00:00:00");
}

}  // namespace
}  // namespace minihub
