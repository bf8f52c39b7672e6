#include "app/app_main.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "app/content.h"
#include "app/content_check.h"
#include "app/runner.h"

namespace minihub {

namespace {

// minihub check [CONTENT]: the content folder given, or the one the app would run.
int RunCheckCommand(const std::vector<std::string>& args, const Environment& env,
                    const ProgramIo& io) {
  if (args.size() > 1 || (args.size() == 1 && args[0].starts_with("-"))) {
    std::fprintf(io.err, "minihub: usage: minihub check [CONTENT]\n");
    return 2;
  }
  AppOptions options;
  std::string error;
  if (args.empty() && !ParseAppOptions({}, env, options, error)) {
    std::fprintf(io.err, "minihub: %s\n", error.c_str());
    return 2;
  }
  return RunContentCheck(args.empty() ? options.contentDir : std::filesystem::path(args[0]),
                         io.out);
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, const Environment& env, const ProgramIo& io) {
  if (!args.empty() && args[0] == "check")
    return RunCheckCommand({args.begin() + 1, args.end()}, env, io);
  AppOptions options;
  std::string error;
  if (!ParseAppOptions(args, env, options, error)) {
    std::fprintf(io.err, "minihub: %s\n(minihub --help lists the options)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), io.out);
    return 0;
  }
  // A program without the window hands a window run to the one that has it, before it opens
  // anything of its own.
  if (options.window && !io.openWindow) {
    std::string reason = io.runWindowProgram
                             ? io.runWindowProgram(args)
                             : "this build has no desktop window (it needs GTK 4 and WebKitGTK)";
    std::fprintf(io.err, "minihub: %s\n", reason.c_str());
    return 2;
  }

  std::istream* in = io.in;
  bool interactive = false;
  std::ifstream file;
  std::istringstream noScript;
  std::filesystem::path scriptPath;
  if (options.script && *options.script != "-") {
    scriptPath = *options.script;
  } else if (!options.script && io.inIsTerminal) {
    interactive = true;
  } else if (!options.script && options.window && !options.screenshot) {
    // A window opened without a terminal (from a launcher) is the app to play: no script, and
    // it stays until it is closed. (With a screenshot to take it plays the shipped session.)
    in = &noScript;
  } else if (!options.script) {
    Content content(options.contentDir);
    scriptPath = content.shippedSession();
  }
  if (!scriptPath.empty()) {
    file.open(scriptPath);
    if (!file) {
      std::fprintf(io.err, "minihub: the script %s cannot be read\n", scriptPath.c_str());
      return 2;
    }
    in = &file;
  }

  RunnerConfig config;
  config.contentDir = options.contentDir;
  config.storeFile = options.dataDir / "store.db";
  config.scene = options.scene;
  // At a terminal the app runs live, as a player would see it: frames in real time between
  // lines. A script stays frame-exact unless --realtime asks otherwise.
  config.realtime = options.realtime || interactive;
  config.strict = options.strict;
  config.watch = options.watch;
  config.clock = options.clock;
  config.seed = options.seed ? *options.seed : std::random_device{}();
  config.androidApi = options.androidApi;
  std::FILE* out = io.out;
  std::unique_ptr<ProgramWindow> window;
  if (options.window) {
    std::string windowError;
    window = io.openWindow(options, windowError);
    if (!window) {
      std::fprintf(io.err, "minihub: %s\n", windowError.c_str());
      return 2;
    }
    config.realtime = true;
    config.onProcessStart = [&window](Engine& engine) { window->Attach(engine); };
    config.afterFrame = [&window] { window->AfterFrame(); };
  }
  try {
    Runner runner(config, [out](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), out);
      std::fputc('\n', out);
      std::fflush(out);
    });
    if (!runner.Start()) return 1;
    if (interactive)
      runner.Print(
          "minihub: live (the app runs in real time between lines; a --script runs frame-exact); "
          "type help for the commands, quit or Ctrl-D to end");
    const int status = runner.Run(*in, interactive);
    if (window) {
      if (options.screenshot) {
        std::string shotError;
        if (!window->SaveScreenshot(*options.screenshot, shotError)) {
          std::fprintf(out, "[error] screenshot %s: %s\n", options.screenshot->c_str(),
                       shotError.c_str());
          return 1;
        }
        return status;
      }
      // The window stays until it is closed or the script asked to quit.
      if (status == 0 && !runner.quitRequested()) {
        window->RunUntilClosed([&runner] {
          runner.RunRealtimeFrame();
          return !runner.quitRequested();
        });
      }
    }
    return status;
  } catch (const std::exception& e) {
    // Whatever went wrong outside a command (starting an engine, opening the store).
    std::fprintf(out, "[error] minihub stopped: %s\n", e.what());
    return 1;
  }
}

std::string ExecWindowProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& args) {
  if (::access(program.c_str(), X_OK) != 0)
    return "this build has no desktop window (it needs GTK 4 and WebKitGTK; " + program.string() +
           " is missing)";
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // What this process printed so far must come before the window program's lines.
  std::fflush(nullptr);
  ::execv(program.c_str(), argv.data());
  return "cannot start " + program.string() + ": " + std::strerror(errno);
}

std::filesystem::path WindowProgramBesideSelf() {
  std::filesystem::path self = SelfProgram();
  if (self.empty()) return "minihub-window";
  return self.parent_path() / "minihub-window";
}

}  // namespace minihub
