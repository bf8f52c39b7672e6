// The session runner's command lines on any input: each line is split as the runner splits it and
// run if its command is one that stays in memory and in bounded time (no files, no network, no
// long runs of frames). Every bad line must end in an error line, never a crash.
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace minihub;
  static Runner* runner = [] {
    RunnerConfig config;
    config.contentDir = MINIHUB_FUZZ_CONTENT;
    config.clock = "2024-01-15T10:00:00Z";
    config.seed = 1;
    auto* r = new Runner(config, [](std::string_view) {});
    if (!r->Start()) std::abort();
    return r;
  }();
  static const std::set<std::string> kAllowed = {
      "clock",  "tap",     "tap-at", "press",    "release", "touch", "timescale", "pause",
      "resume", "state",   "help",   "sound",    "economy", "chests", "carousel", "level",
      "web",    "back",    "page",   "ad",       "store",   "buy",   "restore",   "analytics",
      "review", "prefs",   "frames", "load"};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  int number = 0;
  while (std::getline(in, line) && number < 32) {
    number++;
    std::vector<std::string> words;
    std::string error;
    if (!SplitCommandLine(line, words, error) || words.empty()) continue;
    if (kAllowed.count(words[0]) == 0) continue;
    if (words[0] == "frames" && (words.size() != 2 || words[1].size() > 1)) continue;
    runner->Execute(line, number);
  }
  runner->Execute("frames 1", number + 1);
  return 0;
}
