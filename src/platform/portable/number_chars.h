// FromChars / ToChars for numbers: std::from_chars / std::to_chars where the standard library
// converts floating-point numbers; otherwise (libc++ 13, the browser build's library) the same
// results for floats and doubles built on strtod and printf in the "C" locale.
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace minihub {

namespace chars_fallback {

// std::from_chars's general format: no leading space or '+', no hexadecimal prefix.
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') p++;
  if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                     *p == 'I' || *p == 'n' || *p == 'N')) {
    return {first, std::errc::invalid_argument};
  }
  if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    // from_chars reads the 0 alone.
    value = first[0] == '-' ? T(-0.0) : T(0);
    return {p + 1, std::errc()};
  }
  std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if constexpr (std::is_same_v<T, float>) {
    if (errno == 0) {
      float narrowed = std::strtof(text.c_str(), &end);
      if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
      value = narrowed;
      return {stop, std::errc()};
    }
  }
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = static_cast<T>(parsed);
  return {stop, std::errc()};
}

// std::to_chars's shortest form: the fewest significant digits that read back as the same
// value, written fixed or scientific, whichever is shorter (fixed on a tie).
template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  char digits[48];
  if (value != value || value - value != T(0)) {  // NaN or infinite
    std::snprintf(digits, sizeof digits, "%g", static_cast<double>(value));
  } else {
    int precision = 1;
    for (; precision < 17; precision++) {
      std::snprintf(digits, sizeof digits, "%.*e", precision - 1, static_cast<double>(value));
      T back{};
      if constexpr (std::is_same_v<T, float>)
        back = std::strtof(digits, nullptr);
      else
        back = static_cast<T>(std::strtod(digits, nullptr));
      if (back == value) break;
    }
    std::snprintf(digits, sizeof digits, "%.*e", precision - 1, static_cast<double>(value));
    // digits is [-]d[.ddd]e(+|-)xx: split it into the sign, the significant digits and the
    // exponent, and write both forms.
    std::string text = digits;
    bool negative = text[0] == '-';
    size_t e = text.find('e');
    std::string significant;
    for (size_t i = negative ? 1 : 0; i < e; i++)
      if (text[i] != '.') significant += text[i];
    int exponent = std::atoi(text.c_str() + e + 1);
    std::string scientific = (negative ? "-" : "") + significant.substr(0, 1);
    if (significant.size() > 1) scientific += "." + significant.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    scientific += tail;
    std::string fixed = negative ? "-" : "";
    int count = static_cast<int>(significant.size());
    if (exponent < 0) {
      fixed += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + significant;
    } else if (exponent + 1 >= count) {
      fixed += significant + std::string(static_cast<size_t>(exponent + 1 - count), '0');
    } else {
      fixed += significant.substr(0, static_cast<size_t>(exponent) + 1) + "." +
               significant.substr(static_cast<size_t>(exponent) + 1);
    }
    const std::string& best = fixed.size() <= scientific.size() ? fixed : scientific;
    std::snprintf(digits, sizeof digits, "%s", best.c_str());
  }
  size_t length = std::strlen(digits);
  if (static_cast<size_t>(last - first) < length) return {last, std::errc::value_too_large};
  std::memcpy(first, digits, length);
  return {first + length, std::errc()};
}

}  // namespace chars_fallback

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if !defined(__cpp_lib_to_chars)
  if constexpr (std::is_floating_point_v<T>) {
    return chars_fallback::FromChars(first, last, value);
  } else
#endif
  {
    return std::from_chars(first, last, value);
  }
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
#if !defined(__cpp_lib_to_chars)
  if constexpr (std::is_floating_point_v<T>) {
    return chars_fallback::ToChars(first, last, value);
  } else
#endif
  {
    return std::to_chars(first, last, value);
  }
}

}  // namespace minihub
