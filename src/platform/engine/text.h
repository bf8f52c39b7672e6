// Every number and value text the app shows or logs, and the parsing of numbers.
//
// Messages are built by plain concatenation; these helpers give the pieces their one form:
//   IntText(-12) == "-12", BoolText(true) == "True", FloatText(1.25f) == "1.25",
//   FloatText(1e7f) == "1E+07", PadInt(5, 2) == "05".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace minihub {

std::string IntText(int64_t value);
// An amount the player reads, its thousands separated by commas: GroupedIntText(50000) ==
// "50,000", GroupedIntText(-1234) == "-1,234". Logs and keys keep IntText.
std::string GroupedIntText(int64_t value);
std::string BoolText(bool value);
// The default text of a 32-bit float: up to seven significant digits, the exponent form
// ("1.5E+07", "1E-05") from 10,000,000 on and below 0.0001.
std::string FloatText(float value);
// Decimal digits with at least minDigits digits (a minus sign in front when negative).
std::string PadInt(int64_t value, int minDigits);

// The text without leading and trailing spaces, tabs and line ends.
std::string_view Trim(std::string_view text);
// A text from input, for quoting in an error line: at most `limit` bytes (cut at a character
// boundary) and "..." after a cut.
std::string ShortQuote(std::string_view text, size_t limit = 48);

// Whole-text parses: leading or trailing junk, an empty text or an out-of-range value fail.
// Integers accept an optional sign and surrounding white space; decimals also an exponent.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace minihub
