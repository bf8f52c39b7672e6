// minihub-window: the minihub program with the desktop window built in. It takes the same
// options and always shows the window (minihub --window runs this program).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "app/app_main.h"
#include "app/desktop/desktop_window.h"

namespace {

class DesktopProgramWindow final : public minihub::ProgramWindow {
 public:
  // The web games keep their storage beside the player's store, in the data folder.
  DesktopProgramWindow(std::filesystem::path contentDir, const std::filesystem::path& dataDir)
      : window_(std::move(contentDir), 360, 640, dataDir / "web") {}
  void Attach(minihub::Engine& engine) override { window_.Attach(engine); }
  void AfterFrame() override { window_.AfterFrame(); }
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error) override {
    return window_.SaveScreenshot(file, error);
  }
  void RunUntilClosed(const std::function<bool()>& frame) override {
    window_.RunUntilClosed(frame);
  }

 private:
  minihub::DesktopWindow window_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--window") == args.end())
    args.insert(args.begin(), "--window");
  minihub::ProgramIo io{.in = &std::cin, .inIsTerminal = isatty(STDIN_FILENO) == 1};
  io.openWindow = [](const minihub::AppOptions& options,
                     std::string& error) -> std::unique_ptr<minihub::ProgramWindow> {
    if (!minihub::DesktopWindow::InitGtk()) {
      error = "--window needs a display (DISPLAY or WAYLAND_DISPLAY)";
      return nullptr;
    }
    // GStreamer's plugin registry is kept with the player's data, so a start finds the one the
    // last start wrote instead of running gst-plugin-scanner over every plugin (a user's own
    // GST_REGISTRY still wins).
    setenv("GST_REGISTRY", (options.dataDir / "gstreamer-registry.bin").c_str(), 0);
    return std::make_unique<DesktopProgramWindow>(options.contentDir, options.dataDir);
  };
  return minihub::RunProgram(args, minihub::Environment::FromProcess(), io);
}
