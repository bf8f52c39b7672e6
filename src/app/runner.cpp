#include "app/runner.h"

#include <poll.h>
#include <unistd.h>

#include <iostream>
#include <thread>

#include "app/command_line.h"
#include "app/content.h"
#include "app/transcript_audio.h"
#include "platform/engine/text.h"
#include "platform/media/audio_mixer.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/sdk/android/simulated_android_device.h"
#include "platform/session/session_commands.h"
#include "platform/session/static_events.h"

namespace minihub {
namespace {

// Set by the constructor and cleared by the destructor, so at most one Runner exists at a time.
Runner* current = nullptr;

}  // namespace

void Runner::LogForwarder::Write(LogLevel level, std::string_view text) {
  if (!runner_.logShown_) return;
  std::string line = "[" + std::string(LogLevelName(level)) + "] ";
  line.append(text);
  runner_.Print(line);
}

Runner::Runner(RunnerConfig config, Output output)
    : config_(std::move(config)), output_(std::move(output)), logForwarder_(*this) {
  // Thrown before any sink is registered: the destructor doesn't run for a failed constructor, so
  // nothing may need undoing here.
  if (current != nullptr) throw std::logic_error("Another Runner is still running");
  current = this;
  Log::AddSink(&logForwarder_);
  Transcript::SetSink([this](std::string_view line) { Print(line); });
}

Runner::~Runner() {
  // The order matters: the engine goes before the store it points to, and the sinks go last so
  // that lines written while the engine shuts down still reach the output.
  StaticEvents::Instance().UnwatchAll();
  EndProcess();
  store_.reset();
  Transcript::SetSink(nullptr);
  Log::RemoveSink(&logForwarder_);
  current = nullptr;
}

Runner* Runner::Current() {
  return current;
}

void Runner::Print(std::string_view line) {
  // Keeps lines from different threads whole. The output callback runs under this lock, so it must
  // not call Print itself.
  std::lock_guard lock(outputMutex_);
  output_(line);
}

bool Runner::Start() {
  if (config_.clock) {
    WallTime start;
    std::shared_ptr<const TimeZone> zone;
    if (!ParseClockText(*config_.clock, start, zone)) {
      Print("[error] the clock \"" + *config_.clock + "\" is not an ISO-8601 time");
      return false;
    }
    clock_ = std::make_unique<SessionClock>(start, std::move(zone));
  } else {
    clock_ = std::make_unique<SessionClock>();
  }
  for (const auto& duplicate : SessionCommands::Instance().Duplicates())
    Print("[error] the session command \"" + duplicate + "\" is registered twice");
  if (config_.watch)
    watch_ = std::make_unique<SceneWatch>(
        config_.contentDir, [this](std::string_view line) { Print(line); }, FileWatcher::Create(),
        [this] { return logShown_.load(); });
  OpenStore();
  StartProcess();
  return LoadStartScene();
}

void Runner::OpenStore() {
  if (config_.storeFile.empty()) {
    if (!store_) store_ = std::make_unique<MemoryStore>();
    return;
  }
  std::error_code error;
  std::filesystem::create_directories(config_.storeFile.parent_path(), error);
  if (error)
    Log::Error("The data folder " + config_.storeFile.parent_path().string() +
               " couldn't be created: " + error.message());
  store_ = config_.openStore ? config_.openStore(config_.storeFile)
                             : std::make_unique<SqliteStore>(config_.storeFile);
}

void Runner::StartProcess() {
  EngineOptions options;
  options.store = store_.get();
  options.clock = clock_.get();
  // Each process of a session gets its own seed, the same in every run of the session.
  options.seed = config_.seed + static_cast<uint64_t>(processes_++);
  options.contentDir = config_.contentDir;
  options.app.urlOpener = [this](const std::string& url) { Print("[open-url] " + url); };
  engine_ = std::make_unique<Engine>(std::move(options));
  if (watch_) watch_->Reset();
  if (config_.androidApi)
    SimulatedAndroidDevice::Install(*engine_, {.sdkInt = *config_.androidApi});
  AudioMixer::Current().SetOutput(std::make_shared<TranscriptAudioOutput>());
  Content(config_.contentDir).Install(*engine_);
  if (config_.onProcessStart) config_.onProcessStart(*engine_);
}

void Runner::EndProcess() {
  // The process ends as a killed app does: a dependency check the analytics simulation still
  // holds is let go, or its worker would keep the engine from shutting down.
  if (engine_ != nullptr)
    if (auto* analytics = engine_->services().Get<SimulatedAnalyticsSdk>())
      analytics->ReleaseChecks();
  engine_.reset();
}

// Settles the scene name once and keeps it in startScene_, which Restart loads again. Having no
// scene at all is only a warning and the session goes on; a configured scene that doesn't exist
// makes Start fail.
bool Runner::LoadStartScene() {
  if (startScene_.empty()) {
    startScene_ = config_.scene;
    if (startScene_.empty()) {
      startScene_ = Content(config_.contentDir).DefaultScene();
      if (startScene_.empty()) {
        Print("[warning] there is no scene to start in " +
              Content(config_.contentDir).scenesDir().string());
        return true;
      }
    } else if (!engine_->scenes().HasScene(startScene_)) {
      Print("[error] there is no scene \"" + startScene_ + "\" in " +
            Content(config_.contentDir).scenesDir().string());
      return false;
    }
  }
  engine_->scenes().LoadScene(startScene_);
  return true;
}

// Ends the old process before its store is dropped, because the engine points into it. The clock
// is kept, so session time goes on across the restart.
void Runner::Restart() {
  restart_ = false;
  EndProcess();
  // A new process opens the store file afresh; an in-memory store is simply kept.
  if (!config_.storeFile.empty()) store_.reset();
  OpenStore();
  StartProcess();
  if (!startScene_.empty()) engine_->scenes().LoadScene(startScene_);
}

void Runner::StepFrame(double seconds) {
  // Each frame sleeps until its slot, 1/60 s after the previous one whatever `seconds` is. Running
  // 10 ms late keeps the schedule, so the next sleep is shorter; 2 s late starts it again from
  // now.
  if (config_.realtime) {
    auto now = std::chrono::steady_clock::now();
    auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(kFrameSeconds));
    // After a pause (a prompt, a long command) pacing starts over instead of catching up.
    if (nextFrame_ < now - period) nextFrame_ = now;
    std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += period;
  }
  engine_->Step(seconds);
  AfterStep(seconds);
}

void Runner::RunRealtimeFrame() {
  auto now = std::chrono::steady_clock::now();
  // A zero lastFrame_ means that no frame has run yet, so there is nothing to measure from and the
  // normal length is used.
  double elapsed = lastFrame_ == std::chrono::steady_clock::time_point{}
                       ? kFrameSeconds
                       : std::chrono::duration<double>(now - lastFrame_).count();
  AfterStep(engine_->StepRealtime(elapsed));
}

void Runner::AfterStep(double seconds) {
  // Only real-time frames measure the time between frames. (A clock read is a call out of the
  // program in the browser: on every frame of a session it was a third of the frame's cost.)
  if (config_.realtime) lastFrame_ = std::chrono::steady_clock::now();
  // Worker-thread work started in the frame (the analytics SDK's dependency check and its
  // continuation) finishes within it, so readiness lands at the same line on every run and
  // under any load. A held check waits for `analytics release` instead.
  if (!config_.realtime) {
    auto* analytics = engine_->services().Get<SimulatedAnalyticsSdk>();
    if (analytics == nullptr || !analytics->holding()) engine_->workers().WaitIdle();
  }
  clock_->Elapse(seconds);
  StaticEvents::Instance().Refresh();
  PollWatch();
  if (config_.afterFrame) config_.afterFrame();
}

void Runner::PollWatch() {
  if (!watch_) return;
  watch_->Poll(*engine_);
  StaticEvents::Instance().Refresh();
}

void Runner::RunFrames(int64_t count, double seconds) {
  // Checking quit_ before each frame lets a quit requested during one end the loop early.
  for (int64_t i = 0; i < count && !quit_; i++) StepFrame(seconds);
}

// The small tolerance absorbs rounding: sixty steps of 1/60 may add up to slightly under 1, and
// without it a 61st frame would run.
void Runner::RunSeconds(double seconds) {
  // The same frames as Engine::StepSeconds: until that much unscaled time has passed.
  double end = engine_->time().exactUnscaledTime + seconds - 1e-9;
  while (engine_->time().exactUnscaledTime < end) StepFrame();
}

void Runner::Fail(int lineNumber, const std::string& problem) {
  Print("[error] line " + std::to_string(lineNumber) + ": " + problem);
}

bool Runner::Execute(std::string_view line, int lineNumber) {
  std::vector<std::string> words;
  std::string problem;
  if (!SplitCommandLine(line, words, problem)) {
    Fail(lineNumber, problem);
    return false;
  }
  if (words.empty()) return true;
  currentLine_ = std::string(line);
  // A file saved while the prompt waited (no frames ran) reloads before the command sees it.
  PollWatch();
  if (echo_) Print("> " + std::string(Trim(line)));
  const SessionCommands::Command* command = SessionCommands::Instance().Find(words[0]);
  if (command == nullptr) {
    Fail(lineNumber, "unknown command \"" + ShortQuote(words[0]) + "\" (help lists the commands)");
    return false;
  }
  std::vector<std::string> args(words.begin() + 1, words.end());
  bool ok = true;
  try {
    Engine::CommandScope scope(*engine_);
    command->run(*engine_, args);
  } catch (const SessionError& e) {
    Fail(lineNumber, words[0] + ": " + e.what() + " (usage: " + command->usage + ")");
    ok = false;
  } catch (const std::exception& e) {
    Fail(lineNumber, words[0] + " failed: " + e.what());
    ok = false;
  }
  if (restart_) Restart();
  // A new process, or code that emptied an event's list, dropped the watchers.
  StaticEvents::Instance().Refresh();
  return ok;
}

bool Runner::ReadLine(std::istream& in, bool idleFrames, std::string& line) {
  if (!idleFrames) return static_cast<bool>(std::getline(in, line));
  // Frames go on while the player thinks: wait for input one frame at a time.
  while (in.rdbuf()->in_avail() <= 0) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    // Waits at most 16 ms (1000/60 cut to a whole number). Only a timeout runs a frame; input, end
    // of input or an error leaves the loop and getline settles which it was.
    if (poll(&fd, 1, static_cast<int>(kFrameSeconds * 1000)) != 0) break;
    RunRealtimeFrame();
  }
  return static_cast<bool>(std::getline(in, line));
}

int Runner::Run(std::istream& in, bool interactive) {
  echo_ = !interactive;
  // poll watches standard input, so idle frames make sense only when `in` is std::cin.
  bool idleFrames = interactive && config_.realtime && &in == &std::cin;
  std::string line;
  int lineNumber = 0;
  while (!quit_) {
    if (interactive) {
      std::cout << "minihub> " << std::flush;
    }
    if (!ReadLine(in, idleFrames, line)) break;
    lineNumber++;
    if (!Execute(line, lineNumber) && config_.strict) {
      Print("[error] stopped at line " + std::to_string(lineNumber) + " (--strict)");
      return 1;
    }
  }
  // Input ended at the prompt, so the cursor is still on the prompt's line.
  if (interactive && !quit_) std::cout << "\n";
  return 0;
}

}  // namespace minihub
