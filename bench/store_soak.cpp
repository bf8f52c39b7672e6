// Store soak test, run by hand (not in CI): a writer process is killed at random moments, over
// and over, and after every kill the store must hold every write the writer had seen return,
// and each transaction's pair of keys must agree.
//
//   build/bench/minihub_store_soak [KILLS] [FOLDER]     (default 1000 kills, a temp folder)
//
// Prints the kills, the acknowledged writes, the writes lost (must be 0) and the transactions
// found half-written (must be 0); exits 1 if anything was lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/engine/log.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/prefs/store_transaction.h"

namespace fs = std::filesystem;
using minihub::SqliteStore;
using minihub::StoreTransaction;

namespace {

// Each step: a plain write, a text, and a transaction of two keys; then the step's number is
// reported to the parent, which counts it as acknowledged.
[[noreturn]] void Writer(const fs::path& path, int32_t first, int reportFd) {
  SqliteStore store(path);
  for (int32_t i = first;; ++i) {
    store.SetInt("counter", i);
    store.SetString("slot" + std::to_string(i % 16), std::to_string(i));
    {
      StoreTransaction transaction(store);
      store.SetInt("pair_a", i);
      store.SetInt("pair_b", i);
    }
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  fs::path folder = argc > 2
                        ? fs::path(argv[2])
                        : fs::temp_directory_path() / ("minihub-soak-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path path = folder / "store.db";
  minihub::LogCapture capture;  // keeps the store's own lines out of the figures
  std::mt19937 random(std::random_device{}());

  int32_t first = 1;
  long long acknowledged = 0;
  int lost = 0, halfWritten = 0;
  for (int round = 0; round < kills; ++round) {
    int fds[2];
    if (pipe(fds) != 0) return 2;
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      Writer(path, first, fds[1]);
    }
    close(fds[1]);
    // Kill after a random number of acknowledged steps, or at a random moment in time.
    const bool byTime = random() % 2 == 0;
    const int afterSteps = std::uniform_int_distribution<int>(1, 3000)(random);
    const auto afterTime =
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random));
    const auto start = std::chrono::steady_clock::now();
    int32_t last = first - 1, value = 0;
    int steps = 0;
    bool killed = false;
    while (read(fds[0], &value, sizeof value) == sizeof value) {
      last = value;
      steps++;
      if (!killed &&
          (byTime ? std::chrono::steady_clock::now() - start >= afterTime : steps >= afterSteps)) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
    close(fds[0]);
    waitpid(child, nullptr, 0);
    acknowledged += last - first + 1;

    SqliteStore store(path);
    const int32_t counter = store.GetInt("counter");
    if (counter < last) {
      lost++;
      std::printf("round %d: counter %d, acknowledged %d\n", round, counter, last);
    }
    if (store.GetInt("pair_a") != store.GetInt("pair_b")) {
      halfWritten++;
      std::printf("round %d: pair %d / %d\n", round, store.GetInt("pair_a"),
                  store.GetInt("pair_b"));
    }
    first = std::max(counter, last) + 1;
  }
  std::printf(
      "kills %d, acknowledged writes %lld (x4 keys), lost %d, half-written transactions %d\n",
      kills, acknowledged, lost, halfWritten);
  if (argc <= 2) fs::remove_all(folder);
  return lost == 0 && halfWritten == 0 ? 0 : 1;
}
