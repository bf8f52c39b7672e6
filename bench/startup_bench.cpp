// Start-up of the headless program to its first frame (the store open, the menu scene loaded,
// one frame stepped), two ways:
// - BM_HeadlessStartToFirstFrame runs the built minihub binary as a user does, dynamic loading
//   included. The program reads the script from a pipe and prints a help line after the frame;
//   the time is taken when that line arrives. The exit that follows is not timed (the counter
//   exit_ms has it, for scale; cpu_ms is the program's processor time to its exit, which a busy
//   machine inflates less). MINIHUB_BASELINE_PROGRAM=/path/to/another/minihub adds the same
//   benchmark for that binary, to compare two builds in one run.
// - BM_HeadlessStartInProcess does the program's own part in this process: the session runner's
//   start and its first frame, with counters for the phases (store and engine, scene, frame).
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/runner.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "minihub-startup-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct Run {
  double toFirstFrame = 0;  // seconds
  double toExit = 0;
  double cpu = 0;  // the program's user and system time, all its threads, to its exit
  bool ok = false;
};

// Starts the program on the content with a fixed clock and seed, sends a one-frame script and
// waits for the line printed after the frame, then for the exit.
Run StartOneFrame(const std::string& program, const fs::path& dataDir) {
  const char* content = std::getenv("MINIHUB_CONTENT");
  std::vector<std::string> words{program,
                                 "--content",
                                 content != nullptr ? content : MINIHUB_SOURCE_CONTENT,
                                 "--data",
                                 dataDir.string(),
                                 "--clock",
                                 "2024-01-15T10:00:00Z",
                                 "--seed",
                                 "1",
                                 "--script",
                                 "-"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int in[2], out[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  Run run;
  const Clock::time_point start = Clock::now();
  pid_t pid = -1;
  const bool spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (!spawned) {
    ::close(in[1]);
    ::close(out[0]);
    return run;
  }
  static constexpr std::string_view kScript = "frames 1\nhelp quit\n";
  bool wrote =
      ::write(in[1], kScript.data(), kScript.size()) == static_cast<ssize_t>(kScript.size());
  std::string output;
  char buffer[4096];
  while (wrote && output.find("ends the session") == std::string::npos) {
    pollfd ready{.fd = out[0], .events = POLLIN, .revents = 0};
    if (::poll(&ready, 1, 60000) <= 0) break;
    ssize_t got = ::read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    output.append(buffer, static_cast<size_t>(got));
  }
  run.toFirstFrame = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(in[1]);
  while (::read(out[0], buffer, sizeof buffer) > 0) {
  }
  ::close(out[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.toExit = std::chrono::duration<double>(Clock::now() - start).count();
  run.ok = output.find("ends the session") != std::string::npos && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  return run;
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state, const std::string& program) {
  TempDir data;
  // The player's store exists already, as on every start but the first.
  if (!StartOneFrame(program, data.path()).ok) {
    state.SkipWithError(("cannot run " + program).c_str());
    return;
  }
  double toExit = 0, cpu = 0;
  for (auto _ : state) {
    Run run = StartOneFrame(program, data.path());
    if (!run.ok) {
      state.SkipWithError(("a run of " + program + " failed").c_str());
      return;
    }
    state.SetIterationTime(run.toFirstFrame);
    toExit += run.toExit;
    cpu += run.cpu;
  }
  state.counters["exit_ms"] = benchmark::Counter(toExit * 1000, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void BM_HeadlessStartInProcess(benchmark::State& state) {
  TempDir data;
  const char* content = std::getenv("MINIHUB_CONTENT");
  minihub::RunnerConfig config;
  config.contentDir = content != nullptr ? content : MINIHUB_SOURCE_CONTENT;
  config.storeFile = data.path() / "store.db";
  config.clock = "2024-01-15T10:00:00Z";
  config.seed = 1;
  Clock::time_point processStarted;
  config.onProcessStart = [&](minihub::Engine&) { processStarted = Clock::now(); };
  double setup = 0, scene = 0, frame = 0;
  auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  for (auto _ : state) {
    auto runner = std::make_unique<minihub::Runner>(config, [](std::string_view) {});
    const Clock::time_point start = Clock::now();
    if (!runner->Start()) {
      state.SkipWithError("the runner did not start");
      return;
    }
    const Clock::time_point loaded = Clock::now();
    runner->RunFrames(1);
    const Clock::time_point framed = Clock::now();
    setup += seconds(processStarted - start);
    scene += seconds(loaded - processStarted);
    frame += seconds(framed - loaded);
    state.PauseTiming();
    runner.reset();
    state.ResumeTiming();
  }
  for (auto [name, total] :
       {std::pair{"setup_ms", setup}, {"scene_ms", scene}, {"frame_ms", frame}})
    state.counters[name] = benchmark::Counter(total * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HeadlessStartInProcess)->Unit(benchmark::kMillisecond);

const bool registered = [] {
  benchmark::RegisterBenchmark("BM_HeadlessStartToFirstFrame/minihub", BM_HeadlessStartToFirstFrame,
                               std::string(MINIHUB_PROGRAM))
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  if (const char* baseline = std::getenv("MINIHUB_BASELINE_PROGRAM"))
    benchmark::RegisterBenchmark("BM_HeadlessStartToFirstFrame/baseline",
                                 BM_HeadlessStartToFirstFrame, std::string(baseline))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
