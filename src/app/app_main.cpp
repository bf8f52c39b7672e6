#include "app/app_main.h"

#include <fstream>
#include <memory>
#include <random>

#include "app/content.h"
#include "app/runner.h"
#ifdef MINIHUB_WITH_DESKTOP
#include "app/desktop/desktop_window.h"
#endif

namespace minihub {

int RunProgram(const std::vector<std::string>& args, const Environment& env, const ProgramIo& io) {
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

  std::istream* in = io.in;
  bool interactive = false;
  std::ifstream file;
  std::filesystem::path scriptPath;
  if (options.script && *options.script != "-") {
    scriptPath = *options.script;
  } else if (!options.script && io.inIsTerminal) {
    interactive = true;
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
  config.realtime = options.realtime;
  config.strict = options.strict;
  config.clock = options.clock;
  config.seed = options.seed ? *options.seed : std::random_device{}();
  config.androidApi = options.androidApi;
  std::FILE* out = io.out;
#ifdef MINIHUB_WITH_DESKTOP
  std::unique_ptr<DesktopWindow> window;
  if (options.window) {
    if (!DesktopWindow::InitGtk()) {
      std::fputs("minihub: --window needs a display (DISPLAY or WAYLAND_DISPLAY)\n", io.err);
      return 2;
    }
    window = std::make_unique<DesktopWindow>(options.contentDir);
    config.realtime = true;
    config.onProcessStart = [&window](Engine& engine) { window->Attach(engine); };
    config.afterFrame = [&window] { window->AfterFrame(); };
  }
#else
  if (options.window) {
    std::fputs("minihub: this build has no desktop window (it needs GTK 4 and WebKitGTK)\n",
               io.err);
    return 2;
  }
#endif
  try {
    Runner runner(config, [out](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), out);
      std::fputc('\n', out);
      std::fflush(out);
    });
    if (!runner.Start()) return 1;
    if (interactive) runner.Print("minihub: type help for the commands, quit or Ctrl-D to end");
    const int status = runner.Run(*in, interactive);
#ifdef MINIHUB_WITH_DESKTOP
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
          runner.RunFrames(1);
          return !runner.quitRequested();
        });
      }
    }
#endif
    return status;
  } catch (const std::exception& e) {
    // Whatever went wrong outside a command (starting an engine, opening the store).
    std::fprintf(out, "[error] minihub stopped: %s\n", e.what());
    return 1;
  }
}

}  // namespace minihub
