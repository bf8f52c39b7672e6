// The HTTP date of a "date" header: "Tue, 15 Nov 1994 08:12:31 GMT", always universal time.
//
// ParseHttpDate reads exactly the pattern "ddd, dd MMM yyyy HH:mm:ss 'GMT'" with English day and
// month names (which match without case): two-digit day, hour, minute and second, a four-digit
// year, single spaces, and the day name that the date really falls on. Anything else (another
// zone, a numeric offset, an impossible date) is refused with a message for the log.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/clock.h"

namespace minihub {

std::string FormatHttpDate(WallTime instant);
bool ParseHttpDate(std::string_view text, WallTime& out, std::string& error);

}  // namespace minihub
