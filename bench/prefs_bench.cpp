// Write and read cost of the key-value stores, and a whole-file-rewrite store (the way
// platform preference files are commonly saved) as the baseline for writes.
//
// Write benchmarks time every single write and report its median, 99th percentile and worst
// case as counters (microseconds): a frame must never wait on the disk.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKeyCount = 50;

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "minihub-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Key names shaped like the app's own.
std::vector<std::string> Keys() {
  std::vector<std::string> keys = {"shopcurrency", "PlayerLvl", "SceneParameter"};
  for (int i = 0; keys.size() < kKeyCount; ++i) keys.push_back("lockitem_" + std::to_string(i));
  return keys;
}

// Per-write latencies, reported as counters once the run ends.
class Latencies {
 public:
  explicit Latencies(benchmark::State& state) : state_(state) {
    samples_.reserve(static_cast<std::size_t>(state.max_iterations));
  }
  ~Latencies() {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    auto at = [this](double fraction) {
      return samples_[static_cast<std::size_t>(fraction *
                                               static_cast<double>(samples_.size() - 1))];
    };
    state_.counters["median_us"] = at(0.5);
    state_.counters["p99_us"] = at(0.99);
    state_.counters["max_us"] = samples_.back();
    state_.counters["over_1ms"] = static_cast<double>(
        samples_.end() - std::upper_bound(samples_.begin(), samples_.end(), 1000.0));
  }
  void Add(Clock::time_point start) {
    samples_.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }

 private:
  benchmark::State& state_;
  std::vector<double> samples_;
};

template <typename Store>
void RunSetInt(benchmark::State& state, Store& store) {
  const std::vector<std::string> keys = Keys();
  for (const auto& key : keys) store.SetInt(key, 0);
  Latencies latencies(state);
  int32_t value = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    store.SetInt(keys[k], ++value);
    latencies.Add(start);
    if (++k == keys.size()) k = 0;
  }
}

template <typename Store>
void RunGetInt(benchmark::State& state, const Store& store) {
  const std::vector<std::string> keys = Keys();
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store.GetInt(keys[k], -1));
    if (++k == keys.size()) k = 0;
  }
}

void BM_SqliteStore_SetInt(benchmark::State& state) {
  BenchDir dir;
  SqliteStore store(dir.Path() / "prefs.db");
  RunSetInt(state, store);
}
BENCHMARK(BM_SqliteStore_SetInt)->Iterations(100'000)->Unit(benchmark::kMicrosecond);

void BM_SqliteStore_GetInt(benchmark::State& state) {
  BenchDir dir;
  SqliteStore store(dir.Path() / "prefs.db");
  for (const auto& key : Keys()) store.SetInt(key, 1);
  RunGetInt(state, store);
}
BENCHMARK(BM_SqliteStore_GetInt);

// The write alone: no clock read around it, which would cost more than the write.
void BM_MemoryStore_SetInt(benchmark::State& state) {
  MemoryStore store;
  const std::vector<std::string> keys = Keys();
  for (const auto& key : keys) store.SetInt(key, 0);
  int32_t value = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    store.SetInt(keys[k], ++value);
    if (++k == keys.size()) k = 0;
  }
}
BENCHMARK(BM_MemoryStore_SetInt);

void BM_MemoryStore_GetInt(benchmark::State& state) {
  MemoryStore store;
  for (const auto& key : Keys()) store.SetInt(key, 1);
  RunGetInt(state, store);
}
BENCHMARK(BM_MemoryStore_GetInt);

// The baseline: every write serializes the whole map (200 keys, as a JSON object, the way
// preference-file libraries save) to a temporary file and renames it over the store file,
// optionally with an fsync first.
class RewriteStore {
 public:
  static constexpr int kMapKeys = 200;

  RewriteStore(fs::path path, bool sync)
      : path_(std::move(path)), temp_(path_.string() + ".tmp"), sync_(sync) {
    for (int i = 0; i < kMapKeys; ++i) values_["pref_" + std::to_string(i)] = i;
  }

  void SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
    text_.clear();
    text_ += "{";
    bool first = true;
    for (const auto& [name, number] : values_) {
      if (!first) text_ += ",";
      first = false;
      text_ += "\n  \"" + name + "\": " + std::to_string(number);
    }
    text_ += "\n}\n";
    int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, text_.data(), text_.size()) != static_cast<ssize_t>(text_.size()) ||
        (sync_ && ::fsync(fd) != 0) || ::close(fd) != 0 || ::rename(temp_.c_str(), path_.c_str())) {
      std::abort();
    }
  }

 private:
  fs::path path_;
  std::string temp_;
  bool sync_;
  std::map<std::string, int32_t> values_;
  std::string text_;
};

// Argument: 1 to fsync every write.
void BM_RewriteStore_SetInt(benchmark::State& state) {
  BenchDir dir;
  RewriteStore store(dir.Path() / "prefs.xml", state.range(0) != 0);
  RunSetInt(state, store);
}
BENCHMARK(BM_RewriteStore_SetInt)
    ->ArgName("fsync")
    ->Arg(0)
    ->Iterations(100'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewriteStore_SetInt)
    ->ArgName("fsync")
    ->Arg(1)
    ->Iterations(2'000)
    ->Unit(benchmark::kMicrosecond);

// A burst of 100,000 writes in a child process that is killed in the middle of a burst (arg
// kill=0: once the timed burst is done it goes on writing, untimed, and is killed while it does)
// or right after it (kill=1, no pause in which to tidy the log), then the time the next start
// takes to open the store and read it (its close is not timed). Counters: per-write median,
// p99 and worst (microseconds), writes over 1 ms, the log's largest size seen during the burst
// (log_peak_MB, looked at every 1,000 writes, outside the timed calls) and at the kill (log_MB),
// and the reopen time (ms). Argument plain=0 is the app's store; 1 is a plain SQLite loop beside
// it (WAL, synchronous=NORMAL, one prepared upsert, automatic checkpoints), the reference; its
// reopen is a plain open that reads every row, as the store's own open does.
// Each write over 1 ms also says why it was slow, from the writing thread's context switches
// during it (read outside the timed part, the same way on both sides): over_1ms_blocked, it
// gave up the processor (waited on a lock or the disk); over_1ms_preempted, the scheduler took
// the processor from it (a loaded machine); over_1ms_running, neither (the write's own work).
// Run it with --benchmark_repetitions=10: the aim is no write over 1 ms in each run.
constexpr int kBurstWrites = 100'000;

struct BurstFigures {
  double median = 0, p99 = 0, max = 0, over1ms = 0, logMb = 0, peakLogMb = 0;
  double blocked = 0, preempted = 0, running = 0;
};

struct Switches {
  long voluntary = 0, involuntary = 0;
};

Switches ThreadSwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return {usage.ru_nvcsw, usage.ru_nivcsw};
}

double LogMegabytes(const fs::path& db) {
  std::error_code missing;
  const auto log = fs::file_size(db.string() + "-wal", missing);
  return missing ? 0.0 : static_cast<double>(log) / (1024.0 * 1024.0);
}

// Runs write(i) kBurstWrites times, timing each call.
template <typename Write>
BurstFigures TimedBurst(const fs::path& db, Write&& write) {
  std::vector<double> samples;
  samples.reserve(kBurstWrites);
  BurstFigures figures;
  for (int i = 0; i < kBurstWrites; ++i) {
    if (i % 1000 == 0) figures.peakLogMb = std::max(figures.peakLogMb, LogMegabytes(db));
    const Switches before = ThreadSwitches();
    const Clock::time_point start = Clock::now();
    write(i);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    samples.push_back(us);
    if (us <= 1000.0) continue;
    const Switches after = ThreadSwitches();
    if (after.voluntary > before.voluntary)
      figures.blocked++;
    else if (after.involuntary > before.involuntary)
      figures.preempted++;
    else
      figures.running++;
  }
  std::sort(samples.begin(), samples.end());
  auto at = [&](double fraction) {
    return samples[static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1))];
  };
  figures.median = at(0.5);
  figures.p99 = at(0.99);
  figures.max = samples.back();
  figures.over1ms =
      static_cast<double>(samples.end() - std::upper_bound(samples.begin(), samples.end(), 1000.0));
  return figures;
}

const char* const kPlainUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2)"
    " ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// The plain loop: write(i) upserts key i mod keys with the value i.
class PlainSqlite {
 public:
  explicit PlainSqlite(const fs::path& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) std::abort();
    sqlite3_exec(db_,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value ANY) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, kPlainUpsert, -1, &upsert_, nullptr);
  }
  void Write(const std::string& key, int value) {
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, value);
    if (sqlite3_step(upsert_) != SQLITE_DONE) std::abort();
    sqlite3_reset(upsert_);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// Opens the plain loop's file after the kill and reads every row; the caller closes it.
sqlite3* PlainSqliteReopen(const fs::path& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) != SQLITE_OK)
    std::abort();
  int rows = 0;
  while (sqlite3_step(select) == SQLITE_ROW) ++rows;
  if (rows != kKeyCount) std::abort();
  sqlite3_finalize(select);
  return db;
}

void BM_Store_BurstThenKill(benchmark::State& state) {
  const bool plain = state.range(0) != 0;
  const bool midBurst = state.range(1) == 0;
  for (auto _ : state) {
    BenchDir dir;
    const fs::path path = dir.Path() / "prefs.db";
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
      close(fds[0]);
      const std::vector<std::string> keys = Keys();
      std::unique_ptr<SqliteStore> store;
      std::unique_ptr<PlainSqlite> loop;
      if (plain) {
        loop = std::make_unique<PlainSqlite>(path);
      } else {
        store = std::make_unique<SqliteStore>(path);
      }
      auto writeOne = [&](int i) {
        const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
        if (plain) {
          loop->Write(key, i);
        } else {
          store->SetInt(key, i);
        }
      };
      BurstFigures figures = TimedBurst(path, writeOne);
      figures.logMb = LogMegabytes(path);
      if (write(fds[1], &figures, sizeof figures) != sizeof figures) std::abort();
      // Mid-burst: the writes go on until the parent's kill lands.
      for (int i = kBurstWrites; midBurst; ++i) writeOne(i);
      kill(getpid(), SIGKILL);
    }
    close(fds[1]);
    BurstFigures figures;
    const bool got = read(fds[0], &figures, sizeof figures) == sizeof figures;
    if (got && midBurst) kill(child, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got) std::abort();

    const Clock::time_point start = Clock::now();
    double reopenMs = 0;
    if (plain) {
      sqlite3* db = PlainSqliteReopen(path);
      reopenMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      sqlite3_close(db);
    } else {
      auto reopened = std::make_unique<SqliteStore>(path);
      if (reopened->Keys().size() != kKeyCount) std::abort();
      reopenMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    state.counters["median_us"] = figures.median;
    state.counters["p99_us"] = figures.p99;
    state.counters["max_us"] = figures.max;
    state.counters["over_1ms"] = figures.over1ms;
    state.counters["over_1ms_blocked"] = figures.blocked;
    state.counters["over_1ms_preempted"] = figures.preempted;
    state.counters["over_1ms_running"] = figures.running;
    state.counters["log_peak_MB"] = figures.peakLogMb;
    state.counters["log_MB"] = figures.logMb;
    state.counters["reopen_ms"] = reopenMs;
  }
}
BENCHMARK(BM_Store_BurstThenKill)
    ->ArgNames({"plain", "kill"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minihub
