// The session runner: one app process after another on the same store, driven by the lines of
// a session script, with a transcript of log lines and command output.
//
//   Runner runner(config, [](std::string_view line) { std::puts(...); });
//   if (!runner.Start()) return 1;
//   return runner.Run(std::cin, /*interactive=*/false);
//
// Commands come from the SessionCommands registry; the built-ins (builtin_commands.cpp) reach
// the runner through Runner::Current(). A script's frames are 1/60 s of game time (or the
// length `frames N SECONDS` gives), run as fast as possible or paced by the real clock; the
// frames of the real-time loop (the prompt waiting with --realtime, the window after its script)
// are as long as the real time between them, at most the engine's maximum frame delta. A fixed
// wall clock moves on with the frames' unscaled time. With `watch`, the running scene's files
// are looked at after every frame and before every command (SceneWatch).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/scene_watch.h"
#include "app/session_clock.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/key_value_store.h"

namespace minihub {

struct RunnerConfig {
  std::filesystem::path contentDir = "content";
  std::filesystem::path storeFile;  // empty: a store in memory, kept across restarts
  std::string scene;                // empty: the content's default (menu)
  bool realtime = false;
  bool strict = false;
  bool watch = false;                // reload the running scene when its files change (SceneWatch)
  std::optional<std::string> clock;  // ISO-8601: a fixed wall clock
  uint64_t seed = 0;
  std::optional<int32_t> androidApi = 34;  // the simulated phone; none: no Android bridge
  // A host around the headless runner (the desktop window): told of every new app process
  // and of every frame run.
  std::function<void(Engine&)> onProcessStart;
  // A host that keeps the store file its own way (the browser journals every write): opens the
  // store on storeFile. Unset: a SqliteStore.
  std::function<std::unique_ptr<KeyValueStore>(const std::filesystem::path&)> openStore;
  std::function<void()> afterFrame;
};

class Runner {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60;
  using Output = std::function<void(std::string_view line)>;

  Runner(RunnerConfig config, Output output);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // The runner whose session is running (null outside one).
  static Runner* Current();

  // Starts the first app process and its scene. False, with an error line, when the scene
  // asked for does not exist or the clock text is unreadable.
  bool Start();
  // Runs the lines of `in` until its end or `quit`. Returns the exit status: 0, or 1 when
  // --strict stopped at a bad line. Interactive: a prompt, no echo of the commands, and with
  // --realtime frames keep running while the prompt waits.
  int Run(std::istream& in, bool interactive);
  // One script line; false (with an error line naming lineNumber) when it was bad.
  bool Execute(std::string_view line, int lineNumber);

  Engine& engine() { return *engine_; }
  SessionClock& clock() { return *clock_; }
  KeyValueStore& store() { return *store_; }
  const RunnerConfig& config() const { return config_; }
  bool quitRequested() const { return quit_; }

  // For commands.
  void Print(std::string_view line);
  void RunFrames(int64_t count, double seconds = kFrameSeconds);
  // A frame of the real-time loop (frames while the prompt waits, the window's own frames): as
  // long as the real time since the last frame, capped at the engine's maximum frame delta.
  void RunRealtimeFrame();
  void RunSeconds(double seconds);
  void RequestRestart() { restart_ = true; }  // carried out once the command returns
  void RequestQuit() { quit_ = true; }
  void SetLogShown(bool shown) { logShown_ = shown; }

 private:
  class LogForwarder : public LogSink {
   public:
    explicit LogForwarder(Runner& runner) : runner_(runner) {}
    void Write(LogLevel level, std::string_view text) override;

   private:
    Runner& runner_;
  };

  void OpenStore();
  void StartProcess();
  void EndProcess();
  void Restart();
  bool LoadStartScene();
  void StepFrame(double seconds = kFrameSeconds);
  void AfterStep(double seconds);
  void Fail(int lineNumber, const std::string& problem);
  void PollWatch();
  bool ReadLine(std::istream& in, bool idleFrames, std::string& line);

  RunnerConfig config_;
  Output output_;
  std::mutex outputMutex_;
  LogForwarder logForwarder_;
  std::atomic<bool> logShown_{true};

  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<SessionClock> clock_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<SceneWatch> watch_;
  std::string startScene_;
  int processes_ = 0;

  bool echo_ = true;
  bool restart_ = false;
  bool quit_ = false;
  std::chrono::steady_clock::time_point nextFrame_{};
  std::chrono::steady_clock::time_point lastFrame_{};
};

}  // namespace minihub
