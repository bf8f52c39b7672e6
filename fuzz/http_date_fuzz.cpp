// The reader of "date" headers, on any text: no crash, and whatever it accepts prints back as
// the same date (names may differ in case only).
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net/http_date.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  minihub::WallTime parsed;
  std::string error;
  if (!minihub::ParseHttpDate(text, parsed, error)) {
    if (error.empty() || error.size() > 200) std::abort();
    return 0;
  }
  std::string printed = minihub::FormatHttpDate(parsed);
  if (printed.size() != text.size() || strcasecmp(printed.c_str(), text.c_str()) != 0) std::abort();
  return 0;
}
