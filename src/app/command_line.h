// Splits one session line into words: white space separates them, "double quotes" keep spaces
// (with \" and \\ inside), and a # that starts a word begins a comment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace minihub {

// False with `error` set on an unterminated quote or a bad escape.
bool SplitCommandLine(std::string_view line, std::vector<std::string>& words, std::string& error);

}  // namespace minihub
