// Write and read cost of the key-value stores, and a whole-file-rewrite store (the way
// platform preference files are commonly saved) as the baseline for writes.
//
// Write benchmarks time every single write and report its median, 99th percentile and worst
// case as counters (microseconds): a frame must never wait on the disk.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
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

void BM_MemoryStore_SetInt(benchmark::State& state) {
  MemoryStore store;
  RunSetInt(state, store);
}
BENCHMARK(BM_MemoryStore_SetInt);

void BM_MemoryStore_GetInt(benchmark::State& state) {
  MemoryStore store;
  for (const auto& key : Keys()) store.SetInt(key, 1);
  RunGetInt(state, store);
}
BENCHMARK(BM_MemoryStore_GetInt);

// The baseline: every write serializes all keys to a temporary file and renames it over the
// store file, optionally with an fsync first.
class RewriteStore {
 public:
  RewriteStore(fs::path path, bool sync)
      : path_(std::move(path)), temp_(path_.string() + ".tmp"), sync_(sync) {}

  void SetInt(const std::string& key, int32_t value) {
    values_[key] = value;
    text_.clear();
    text_ += "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    for (const auto& [name, number] : values_) {
      text_ += "    <int name=\"" + name + "\" value=\"" + std::to_string(number) + "\" />\n";
    }
    text_ += "</map>\n";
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

}  // namespace
}  // namespace minihub
