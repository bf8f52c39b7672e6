// The minihub program as a function, so tests can run it whole.
//
// The headless program (minihub) links no desktop library: for --window it hands the whole run
// to the window program beside it (minihub-window), which is the same program with the desktop
// window built in. That keeps a headless start free of GTK, WebKitGTK and GStreamer.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"

namespace minihub {

class Engine;

// The desktop window around a run, as the program that has one opens it.
class ProgramWindow {
 public:
  virtual ~ProgramWindow() = default;
  // Each new app process, before its first scene loads.
  virtual void Attach(Engine& engine) = 0;
  // After every frame the runner runs.
  virtual void AfterFrame() = 0;
  virtual bool SaveScreenshot(const std::filesystem::path& file, std::string& error) = 0;
  // Runs frame() on the window's clock until the window closes or frame() returns false.
  virtual void RunUntilClosed(const std::function<bool()>& frame) = 0;
};

struct ProgramIo {
  std::istream* in;           // the commands when no --script file is given
  bool inIsTerminal = false;  // then a prompt instead of the shipped session
  std::FILE* out = stdout;    // the transcript
  std::FILE* err = stderr;    // option errors
  // How --window is served. The window program opens its window here: null, with `error` set,
  // when it cannot (no display).
  std::function<std::unique_ptr<ProgramWindow>(const AppOptions& options, std::string& error)>
      openWindow = nullptr;
  // Otherwise the whole run goes to another program: this replaces the process and returns only
  // when it could not, with the reason. Neither set: this build has no window.
  std::function<std::string(const std::vector<std::string>& args)> runWindowProgram = nullptr;
};

// Returns the exit status: 0; 1 when the start failed or --strict stopped; 2 for bad options.
int RunProgram(const std::vector<std::string>& args, const Environment& env, const ProgramIo& io);

// Replaces this process by the window program, `program`, with the same arguments. Returns
// only when that cannot be done, with the reason.
std::string ExecWindowProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& args);

// Where the window program is: beside this program's own file.
std::filesystem::path WindowProgramBesideSelf();

}  // namespace minihub
