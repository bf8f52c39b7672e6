// A program of another project, built against the installed minihub: a claim time packed into
// the store as a time-based reward does, and read back.
#include <chrono>
#include <iostream>

#include "economy/packed_date.h"
#include "platform/engine/clock.h"
#include "platform/prefs/memory_store.h"

int main() {
  using namespace minihub;
  const FixedOffsetZone zone(std::chrono::minutes(60), "UTC+1");
  const LocalDateTime claimed = ToLocalDateTime(WallTime{} + std::chrono::hours(24 * 19737), zone);
  MemoryStore store;
  store.SetString("lastClaim", PackedDateText(claimed, zone));
  const auto read = ParsePackedDate(store.GetString("lastClaim"), zone);
  if (!read || *read != claimed) {
    std::cerr << "the packed date did not read back\n";
    return 1;
  }
  std::cout << LocalDateText(*read) << "\n";
  return 0;
}
