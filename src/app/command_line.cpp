/*
 * Scans the line once from left to right, copying characters into the current word and handling
 * quotes and escapes on the way, and stops at the first error with the words before it still in
 * `words`.
 */
#include "app/command_line.h"

namespace minihub {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

bool SplitCommandLine(std::string_view line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (IsSpace(line[i])) {
      i++;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    // Quotes do not end a word: a"b c"d gives the single word ab cd. A # in here is an ordinary
    // character, as in a#b.
    while (i < line.size() && !IsSpace(line[i])) {
      if (line[i] != '"') {
        word.push_back(line[i++]);
        continue;
      }
      i++;  // opening quote
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            error = "a \\ in quotes must be followed by \" or \\";
            return false;
          }
          c = line[i++];
        }
        word.push_back(c);
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    }
    // A word may be empty, from "".
    words.push_back(std::move(word));
  }
  return true;
}

}  // namespace minihub
