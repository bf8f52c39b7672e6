// The minihub program as a function, so tests can run it whole.
#pragma once

#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "app/options.h"

namespace minihub {

struct ProgramIo {
  std::istream* in;           // the commands when no --script file is given
  bool inIsTerminal = false;  // then a prompt instead of the shipped session
  std::FILE* out = stdout;    // the transcript
  std::FILE* err = stderr;    // option errors
};

// Returns the exit status: 0; 1 when the start failed or --strict stopped; 2 for bad options.
int RunProgram(const std::vector<std::string>& args, const Environment& env, const ProgramIo& io);

}  // namespace minihub
