// The commands of the minihub session runner, each registered by the subsystem it drives.
//
// In the subsystem's own .cpp (its library is linked whole into the program):
//   MINIHUB_SESSION_COMMAND(ad, "ad next reward|close|fail-display|reward-after-close",
//                           "decides how the next shown ad ends") {
//     if (args.size() != 1) throw SessionError("expected one argument");
//     ...
//     Transcript::Print("next ad: reward");
//   }
//
// A command gets its arguments (after the command word) and the running engine, prints its
// own output through Transcript, and throws SessionError for a bad argument; the runner turns
// that into an error line naming the script line.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace minihub {

class Engine;

class SessionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the transcript goes: command output and the simulated SDKs' "[event] ..." lines,
// interleaved in order with the log. Without a sink (tests, the plain app) lines are dropped.
class Transcript {
 public:
  static void Print(std::string_view line);
  static void SetSink(std::function<void(std::string_view)> sink);
  static bool HasSink();
};

class SessionCommands {
 public:
  struct Command {
    std::string name;
    std::string usage;
    std::string help;
    std::function<void(Engine& engine, const std::vector<std::string>& args)> run;
  };

  static SessionCommands& Instance();
  // A second command of the same name is refused and noted (the runner reports it).
  bool Register(Command command);
  const Command* Find(const std::string& name) const;
  std::vector<const Command*> All() const;  // in name order
  const std::vector<std::string>& Duplicates() const { return duplicates_; }

 private:
  std::map<std::string, Command> commands_;
  std::vector<std::string> duplicates_;
};

#define MINIHUB_SESSION_COMMAND(Name, Usage, Help) \
  MINIHUB_SESSION_COMMAND_AS(Name, #Name, Usage, Help)

// For a command whose name is not an identifier: MINIHUB_SESSION_COMMAND_AS(TapAt, "tap-at", ...).
#define MINIHUB_SESSION_COMMAND_AS(Id, Name, Usage, Help)                            \
  static void MinihubSessionCommand_##Id(::minihub::Engine& engine,                  \
                                         const std::vector<std::string>& args);      \
  [[maybe_unused]] static const bool minihubSessionCommandRegistered_##Id =          \
      ::minihub::SessionCommands::Instance().Register(                               \
          {Name, Usage, Help, &MinihubSessionCommand_##Id});                         \
  static void MinihubSessionCommand_##Id([[maybe_unused]] ::minihub::Engine& engine, \
                                         [[maybe_unused]] const std::vector<std::string>& args)

}  // namespace minihub
