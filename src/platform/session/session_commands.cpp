/*
 * Holds the process-wide transcript sink and the table of commands by name. Both live in
 * function-local statics, built on first use, so commands can register during static
 * initialization whatever order the source files start in.
 */
#include "platform/session/session_commands.h"

#include <mutex>

namespace minihub {
namespace {

struct TranscriptSink {
  std::mutex mutex;
  std::function<void(std::string_view)> sink;
};

TranscriptSink& TheSink() {
  static TranscriptSink sink;
  return sink;
}

}  // namespace

void Transcript::Print(std::string_view line) {
  TranscriptSink& s = TheSink();
  // The lock is held while the sink runs, so lines printed from several threads reach it one at a
  // time. A sink must not call back into Transcript, as the mutex is not recursive.
  std::lock_guard lock(s.mutex);
  if (s.sink) s.sink(line);
}

void Transcript::SetSink(std::function<void(std::string_view)> sink) {
  TranscriptSink& s = TheSink();
  std::lock_guard lock(s.mutex);
  s.sink = std::move(sink);
}

bool Transcript::HasSink() {
  TranscriptSink& s = TheSink();
  std::lock_guard lock(s.mutex);
  return static_cast<bool>(s.sink);
}

SessionCommands& SessionCommands::Instance() {
  static SessionCommands commands;
  return commands;
}

bool SessionCommands::Register(Command command) {
  std::string name = command.name;
  if (commands_.count(name) > 0) {
    // The command registered first stays in place.
    duplicates_.push_back(name);
    return false;
  }
  commands_[name] = std::move(command);
  return true;
}

const SessionCommands::Command* SessionCommands::Find(const std::string& name) const {
  auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<const SessionCommands::Command*> SessionCommands::All() const {
  std::vector<const Command*> all;
  // Map nodes do not move, so these pointers survive later registrations.
  for (const auto& [name, command] : commands_) all.push_back(&command);
  return all;
}

}  // namespace minihub
