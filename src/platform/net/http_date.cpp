/*
 * Writes and reads the fixed 29-character HTTP date. The parser checks length and separators
 * first, then names and digits at fixed offsets, then the calendar and the weekday. Each refusal
 * fills the error and leaves the output instant untouched.
 */
#include "platform/net/http_date.h"

#include <strings.h>

#include <array>
#include <chrono>

#include "platform/engine/text.h"

namespace minihub {

namespace {

// In the order of weekday::c_encoding(), Sunday being 0, because both directions index by it.
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The index of a three-letter name in names, or -1.
template <size_t N>
int NameIndex(std::string_view text, const std::array<const char*, N>& names) {
  // A string_view need not end in a zero byte, so this check also keeps strncasecmp within the
  // text.
  if (text.size() != 3) return -1;
  for (size_t i = 0; i < N; i++)
    if (strncasecmp(text.data(), names[i], 3) == 0) return static_cast<int>(i);
  return -1;
}

// Exactly `digits` decimal digits.
bool Digits(std::string_view text, int& out) {
  out = 0;
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // The callers pass two or four characters, so the value stays at or below 9999 and cannot
    // overflow.
    out = out * 10 + (c - '0');
  }
  return true;
}

std::string Quoted(std::string_view text) {
  // Outside text goes to the log: keep it short and printable.
  constexpr size_t kShown = 64;
  std::string shown;
  // The cast keeps bytes from 0x80 up out of the control range where char is signed. A text of
  // 1000 characters comes out as 64, three dots and two quotes: 69.
  for (char c : text.substr(0, kShown))
    shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (text.size() > kShown) shown += "...";
  return "\"" + shown + "\"";
}

}  // namespace

std::string FormatHttpDate(WallTime instant) {
  using namespace std::chrono;
  DateTime t = ToDateTime(instant);
  // floor rounds down before 1970 too, where rounding towards zero would give the following day.
  weekday day{floor<days>(instant)};
  return std::string(kDays[day.c_encoding()]) + ", " + PadInt(t.day, 2) + " " +
         kMonths[t.month - 1] + " " + PadInt(t.year, 4) + " " + PadInt(t.hour, 2) + ":" +
         PadInt(t.minute, 2) + ":" + PadInt(t.second, 2) + " GMT";
}

bool ParseHttpDate(std::string_view text, WallTime& out, std::string& error) {
  using namespace std::chrono;
  // ddd, dd MMM yyyy HH:mm:ss GMT
  // 0123456789012345678901234567
  constexpr size_t kLength = 29;
  auto refuse = [&] {
    error = "The date " + Quoted(text) + " does not match ddd, dd MMM yyyy HH:mm:ss 'GMT'";
    return false;
  };
  if (text.size() != kLength) return refuse();
  if (text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' ' ||
      text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
    return refuse();
  int weekdayIndex = NameIndex(text.substr(0, 3), kDays);
  int monthIndex = NameIndex(text.substr(8, 3), kMonths);
  DateTime t;
  if (weekdayIndex < 0 || monthIndex < 0 || !Digits(text.substr(5, 2), t.day) ||
      !Digits(text.substr(12, 4), t.year) || !Digits(text.substr(17, 2), t.hour) ||
      !Digits(text.substr(20, 2), t.minute) || !Digits(text.substr(23, 2), t.second))
    return refuse();
  t.month = monthIndex + 1;
  year_month_day ymd{year(t.year) / month(unsigned(t.month)) / day(unsigned(t.day))};
  // ok() knows month lengths and leap years, so 31 Nov and day 00 are refused. A leap second,
  // written as 60, is refused as well.
  if (t.year < 1 || !ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return refuse();
  WallTime instant = FromDateTime(t);
  // 15 Nov 1994 encodes to 2, which is Tue; a text that says Wed gives 3 and is refused.
  if (weekday{floor<days>(instant)}.c_encoding() != unsigned(weekdayIndex)) {
    error = "The date " + Quoted(text) + " names the wrong day of the week";
    return false;
  }
  out = instant;
  return true;
}

}  // namespace minihub
