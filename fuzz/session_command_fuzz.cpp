// The session runner's command lines on any input: each line is split as the runner splits it and
// run if its command is one that stays in memory and in bounded time (no files written, no long
// runs of frames). Every bad line must end in an error line, never a crash. Each input gets a new
// runner on an empty store, so that what it does depends on its own lines only.
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace minihub;
  static const std::set<std::string> kAllowed = {
      "activate", "ad",      "add",    "analytics",  "back",    "buy",     "call",
      "carousel", "chests",  "clock",  "deactivate", "destroy", "disable", "economy",
      "enable",   "frames",  "get",    "help",       "level",   "link",    "load",
      "log",      "net",     "page",   "pause",      "prefs",   "press",   "release",
      "restart",  "restore", "resume", "review",     "say",     "set",     "sound",
      "sounds",   "state",   "store",  "tap",        "tap-at",  "time",    "timescale",
      "touch",    "unwatch", "watch",  "web",        "zone"};
  RunnerConfig config;
  config.contentDir = MINIHUB_FUZZ_CONTENT;
  config.clock = "2024-01-15T10:00:00Z";
  config.seed = 1;
  config.scene = "demo";  // a small scene to start on; a line may load any other
  Runner runner(config, [](std::string_view) {});
  if (!runner.Start()) std::abort();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  int number = 0;
  int restarts = 0;
  while (std::getline(in, line) && number < 32) {
    number++;
    std::vector<std::string> words;
    std::string error;
    if (!SplitCommandLine(line, words, error) || words.empty()) continue;
    if (kAllowed.count(words[0]) == 0) continue;
    // A few frames at a time, and a few app processes: the work of one input stays small.
    if (words[0] == "frames" && (words.size() < 2 || words[1].size() > 1)) continue;
    if (words[0] == "restart" && ++restarts > 2) continue;
    runner.Execute(line, number);
  }
  runner.Execute("frames 1", number + 1);
  return 0;
}
