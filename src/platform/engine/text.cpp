/*
 * Turns numbers into text and text into numbers. The four parsers are thin wrappers over one
 * template, ParseWhole, which trims the text, settles the sign and accepts a value only when the
 * conversion used up everything. Failure comes back as an empty optional, and the floating-point
 * parsers also turn infinities and NaN into it.
 */
#include "platform/engine/text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/portable/number_chars.h"

namespace minihub {
std::string_view Trim(std::string_view text) {
  const char* spaces = " \t\r\n";
  size_t begin = text.find_first_not_of(spaces);
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(spaces);
  return text.substr(begin, end - begin + 1);
}

namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  text = Trim(text);
  // One leading sign at most: "+-5" is not a number.
  if (!text.empty() && text.front() == '+') {
    // Removed here so that FromChars meets only digits or a minus; a lone "+" leaves an empty
    // text, which fails below.
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  T value{};
  auto [end, error] = FromChars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string IntText(int64_t value) {
  return std::to_string(value);
}

std::string GroupedIntText(int64_t value) {
  std::string digits = std::to_string(value);
  const size_t first = digits[0] == '-' ? 1 : 0;
  // Works from the right, so positions still to visit don't shift: "1234567" becomes "1234,567",
  // then "1,234,567". Counting from `first` keeps "-123" from becoming "-,123".
  for (size_t i = digits.size(); i > first + 3; i -= 3) digits.insert(i - 3, 1, ',');
  return digits;
}

std::string BoolText(bool value) {
  return value ? "True" : "False";
}

std::string FloatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
  return buffer;
}

std::string PadInt(int64_t value, int minDigits) {
  // Negating as unsigned is defined even for the smallest int64_t. The sign isn't counted in
  // minDigits: PadInt(-5, 2) gives "-05".
  std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value) : value);
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return value < 0 ? "-" + digits : digits;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  return ParseWhole<int32_t>(text);
}
std::optional<int64_t> ParseInt64(std::string_view text) {
  return ParseWhole<int64_t>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
  std::optional<double> value = ParseWhole<double>(text);
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<float> ParseFloat(std::string_view text) {
  std::optional<float> value = ParseWhole<float>(text);
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string ShortQuote(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // text[cut] is the first byte dropped; while it is a UTF-8 continuation byte (10xxxxxx), the cut
  // moves back to that character's start.
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut--;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace minihub
