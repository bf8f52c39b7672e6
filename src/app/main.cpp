// minihub: runs the app's content headless, driven by a session script or a prompt. It links no
// desktop library; --window runs minihub-window, found beside this program, in its place.
#include <iostream>

#include "app/app_main.h"
#include "platform/portable/terminal.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  minihub::ProgramIo io{.in = &std::cin, .inIsTerminal = minihub::StandardInputIsTerminal()};
  io.runWindowProgram = [](const std::vector<std::string>& args) {
    return minihub::ExecWindowProgram(minihub::WindowProgramBesideSelf(), args);
  };
  return minihub::RunProgram(args, minihub::Environment::FromProcess(), io);
}
