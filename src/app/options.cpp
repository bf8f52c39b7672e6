/*
 * Turns the command line and the process's surroundings into one AppOptions.
 * Environment::FromProcess takes a snapshot of variables, working folder and program location;
 * ParseAppOptions then walks the arguments, and asks DefaultContentDir and DefaultDataDir for a
 * folder the user did not name. Those two take their candidates from the snapshot, so a caller can
 * pass a made-up Environment, though the content lookup still checks the disk. Parsing stops at
 * the first bad argument with a message in `error`.
 */
#include "app/options.h"

#include <cstdlib>
#include <string_view>

#include "platform/engine/clock.h"
#include "platform/engine/text.h"

#ifndef MINIHUB_SOURCE_CONTENT
#define MINIHUB_SOURCE_CONTENT ""
#endif
// The installed content's path relative to the installed program's folder
// ("../share/minihub/content"); empty in a build that is not installed.
#ifndef MINIHUB_INSTALLED_CONTENT
#define MINIHUB_INSTALLED_CONTENT ""
#endif

namespace minihub {
namespace {

// A variable that is set but empty counts as unset, so the defaults move on to their next choice.
// The value is copied because getenv's pointer may not outlive a later change to the environment.
std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

Environment Environment::FromProcess() {
  Environment env;
  env.xdgDataHome = Env("XDG_DATA_HOME");
  env.home = Env("HOME");
  env.content = Env("MINIHUB_CONTENT");
  std::error_code error;
  // The error_code overload does not throw; if the folder cannot be read the path is empty, and
  // the defaults built on it become relative, such as "content".
  env.workingDir = std::filesystem::current_path(error);
  env.builtInContent = MINIHUB_SOURCE_CONTENT;
  std::filesystem::path self = SelfProgram();
  // For a program at /usr/bin/minihub, "../share/minihub/content" gives
  // /usr/share/minihub/content. The ".." is removed on the text alone, without looking at the
  // disk.
  if (!self.empty() && std::string_view(MINIHUB_INSTALLED_CONTENT) != "")
    env.installedContent = (self.parent_path() / MINIHUB_INSTALLED_CONTENT).lexically_normal();
  return env;
}

std::filesystem::path SelfProgram() {
  std::error_code error;
  // The link leads to the executable itself, so starting the program through a symlink elsewhere
  // still finds the content beside the real file.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self;
}

std::filesystem::path DefaultDataDir(const Environment& env) {
  // A relative XDG_DATA_HOME is invalid and to be ignored.
  if (env.xdgDataHome && std::filesystem::path(*env.xdgDataHome).is_absolute())
    return std::filesystem::path(*env.xdgDataHome) / "minihub";
  if (env.home) return std::filesystem::path(*env.home) / ".local" / "share" / "minihub";
  return env.workingDir / "minihub-data";
}

std::filesystem::path DefaultContentDir(const Environment& env) {
  // An explicit choice is taken without checking that it exists, so a mistyped folder is not
  // silently replaced by another one.
  if (env.content) return *env.content;
  std::error_code error;
  std::filesystem::path local = env.workingDir / "content";
  // Looks for "scenes" inside, so an unrelated folder that happens to be called content is passed
  // over.
  if (std::filesystem::is_directory(local / "scenes", error)) return local;
  if (!env.installedContent.empty() &&
      std::filesystem::is_directory(env.installedContent / "scenes", error))
    return env.installedContent;
  if (!env.builtInContent.empty()) return env.builtInContent;
  return local;
}

// A repeated option keeps its last value. --help does not end the parsing, so a bad argument after
// it still returns false. On failure `options` may be partly filled, and its two folders are not
// set yet.
bool ParseAppOptions(const std::vector<std::string>& args, const Environment& env,
                     AppOptions& options, std::string& error) {
  options = AppOptions{};
  std::optional<std::filesystem::path> content, data;
  for (size_t i = 0; i < args.size(); i++) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.rfind("--", 0) == 0) {
      // Splits at the first "=", so "--data=/tmp/a=b" becomes "--data" with the value "/tmp/a=b".
      // Arguments without the leading "--" stay whole.
      if (size_t eq = arg.find('='); eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg = arg.substr(0, eq);
      }
    }
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < args.size()) {
        // Moving `i` on keeps the loop from reading the value as an option. The next argument is
        // taken whatever it starts with, which is what lets "--script -" through.
        out = args[++i];
      } else {
        error = arg + " needs a value";
        return false;
      }
      if (out.empty()) {
        error = arg + " needs a value";
        return false;
      }
      return true;
    };
    // Makes a switch written as "--strict=1" an error instead of dropping the value.
    auto noValue = [&] {
      if (!inlineValue) return true;
      error = arg + " takes no value";
      return false;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return false;
      options.help = true;
    } else if (arg == "--realtime") {
      if (!noValue()) return false;
      options.realtime = true;
    } else if (arg == "--strict") {
      if (!noValue()) return false;
      options.strict = true;
    } else if (arg == "--watch") {
      if (!noValue()) return false;
      options.watch = true;
    } else if (arg == "--window") {
      if (!noValue()) return false;
      options.window = true;
    } else if (arg == "--screenshot") {
      if (!value(text)) return false;
      options.screenshot = text;
    } else if (arg == "--content") {
      if (!value(text)) return false;
      content = text;
    } else if (arg == "--data") {
      if (!value(text)) return false;
      data = text;
    } else if (arg == "--scene") {
      if (!value(options.scene)) return false;
    } else if (arg == "--script") {
      if (!value(text)) return false;
      options.script = text;
    } else if (arg == "--clock") {
      if (!value(text)) return false;
      // Parsed just to reject bad text early; the text itself is stored, and Runner::Start parses
      // it again to get the time zone as well.
      WallTime parsed;
      if (!ParseIso8601(text, parsed)) {
        error = "--clock expects an ISO-8601 time such as 2024-01-15T10:00:00+02:00, not \"" +
                text + "\"";
        return false;
      }
      options.clock = text;
    } else if (arg == "--seed") {
      if (!value(text)) return false;
      std::optional<int64_t> seed = ParseInt64(text);
      // The sign is checked before the cast to unsigned, where -1 would turn into
      // 18446744073709551615.
      if (!seed || *seed < 0) {
        error = "--seed expects a whole number of 0 or more, not \"" + text + "\"";
        return false;
      }
      options.seed = static_cast<uint64_t>(*seed);
    } else if (arg == "--android-api") {
      if (!value(text)) return false;
      std::optional<int32_t> level = ParseInt(text);
      if (text == "none") {
        // The field starts out holding a level, so "none" has to clear it.
        options.androidApi.reset();
      } else if (level && *level >= 1) {
        options.androidApi = *level;
      } else {
        error = "--android-api expects an API level (a whole number of 1 or more) or none, not \"" +
                text + "\"";
        return false;
      }
    } else {
      // Quotes the argument as typed, since `arg` has already lost any "=value" part.
      error = "unknown option \"" + args[i] + "\"";
      return false;
    }
  }
  // Checked after the loop so that --screenshot may come before --window.
  if (options.screenshot && !options.window) {
    error = "--screenshot needs --window";
    return false;
  }
  // Defaults are worked out here, once it is known that no option named the folder, so an option
  // wins over the environment.
  options.contentDir = content ? *content : DefaultContentDir(env);
  options.dataDir = data ? *data : DefaultDataDir(env);
  return true;
}

// A raw string, printed exactly as laid out here. The defaults it quotes are plain text: a change
// to AppOptions::androidApi or to the folder lookups has to be repeated here.
std::string UsageText() {
  return R"(usage: minihub [options]
       minihub check [CONTENT]   load every piece of a content folder and print every error

Starts the app's menu scene (or --scene) at 60 frames a second of game time and drives it by a
session script: from --script, or typed at a prompt when standard input is a terminal. With no
script and no terminal it plays the shipped session, content/sessions/app.session (a window
with neither stays open to be played until it is closed). The transcript (log lines and command
output) goes to standard output.

options:
  --content DIR     the content folder (default: $MINIHUB_CONTENT, ./content, or the one built in)
  --data DIR        where the store file lives (default: $XDG_DATA_HOME/minihub or
                    ~/.local/share/minihub)
  --scene NAME      the scene to start (default: menu, else the content's first scene by name)
  --script FILE|-   run the commands of FILE (- for standard input)
  --realtime        pace frames by the real clock instead of running as fast as possible
  --strict          stop with exit status 1 at the first bad command
  --clock ISO-8601  fix the wall clock, and its time zone by the offset, e.g.
                    2024-01-15T10:00:00+02:00; it then moves only with the frames run
  --seed N          seed the app's random source (default: a fresh one each run)
  --android-api N|none  the simulated phone's Android API level (default 34); none: a host
                    without the Android bridge
  --window          show the app in a desktop window (real time; the script runs in it too)
  --screenshot FILE with --window: save a PNG of the window once the script has run, and exit
  --watch           reload the running scene when its scene, prefab or data files change on
                    disk (a broken file keeps the running scene and its errors are listed)
  --help            show this text

Type `help` at the prompt (or put it in a script) for the session commands.
)";
}

}  // namespace minihub
