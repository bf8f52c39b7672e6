// StandardInputIsTerminal: whether the program's standard input is a terminal. Under node
// (the browser build's programs), emscripten's isatty says yes for any input, so node is asked.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <unistd.h>
#endif

namespace minihub {

inline bool StandardInputIsTerminal() {
#if defined(__EMSCRIPTEN__)
  return EM_ASM_INT({
           return typeof process == 'object' && process.stdin && process.stdin.isTTY ? 1 : 0;
         }) == 1;
#else
  return isatty(STDIN_FILENO) == 1;
#endif
}

}  // namespace minihub
