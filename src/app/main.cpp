// minihub: runs the app's content headless, driven by a session script or a prompt.
#include <unistd.h>

#include <iostream>

#include "app/app_main.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  minihub::ProgramIo io{.in = &std::cin, .inIsTerminal = isatty(STDIN_FILENO) == 1};
  return minihub::RunProgram(args, minihub::Environment::FromProcess(), io);
}
