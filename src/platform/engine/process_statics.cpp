/*
 * Keeps a process-wide list of reset functions, filled as static initializers run, and calls them
 * in order of registration.
 */
#include "platform/engine/process_statics.h"

#include <mutex>
#include <vector>

namespace minihub {
namespace {

struct Registry {
  std::mutex mutex;
  std::vector<ProcessStatics::Reset> resets;
};

// A function-local static is built on first use, so registering works whichever source file is
// initialized first.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

bool ProcessStatics::Register(Reset reset) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  registry.resets.push_back(reset);
  return true;
}

void ProcessStatics::ResetAll() {
  // The copy lets the resets run without the lock, so one that calls Register doesn't deadlock.
  std::vector<Reset> resets;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    resets = registry.resets;
  }
  for (Reset reset : resets) reset();
}

}  // namespace minihub
