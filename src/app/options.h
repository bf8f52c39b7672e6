// The command line of the minihub program.
//
//   AppOptions options;
//   std::string error;
//   if (!ParseAppOptions(args, Environment::FromProcess(), options, error)) ... print error + usage
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace minihub {

// What the defaults are made from; tests pass their own.
struct Environment {
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
  std::optional<std::string> content;  // MINIHUB_CONTENT
  std::filesystem::path workingDir;
  std::filesystem::path builtInContent;  // the source tree's content folder, known at build time
  // The content installed with the program (cmake --install: <prefix>/share/minihub/content),
  // found from the program's own folder; empty when that is unknown.
  std::filesystem::path installedContent;

  static Environment FromProcess();
};

struct AppOptions {
  std::filesystem::path contentDir;
  std::filesystem::path dataDir;
  std::string scene;                  // empty: the content's default (menu)
  std::optional<std::string> script;  // a file, or "-" for standard input
  bool realtime = false;
  bool strict = false;
  std::optional<std::string> clock;  // ISO-8601: a fixed wall clock that moves with the frames
  std::optional<uint64_t> seed;
  // The simulated phone's API level (android.os.Build$VERSION.SDK_INT); none: a host without
  // the Android bridge.
  std::optional<int32_t> androidApi = 34;
  bool watch = false;                     // reload the running scene when its files change
  bool window = false;                    // the desktop window instead of a headless run
  std::optional<std::string> screenshot;  // with window: a PNG after the script, then exit
  bool help = false;
};

// Fills `options` from the arguments after the program name. False with `error` set on an
// unknown option, a missing value or a malformed one.
bool ParseAppOptions(const std::vector<std::string>& args, const Environment& env,
                     AppOptions& options, std::string& error);

// The data folder when --data is not given: $XDG_DATA_HOME/minihub, else
// ~/.local/share/minihub, else ./minihub-data.
std::filesystem::path DefaultDataDir(const Environment& env);
// The content folder when --content is not given: $MINIHUB_CONTENT, else ./content if it
// exists, else the content installed with the program if there is one, else the content folder
// of the source tree the program was built from.
std::filesystem::path DefaultContentDir(const Environment& env);

std::string UsageText();

// The running program's own file (empty where the system cannot tell).
std::filesystem::path SelfProgram();

}  // namespace minihub
