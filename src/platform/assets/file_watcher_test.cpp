/*
 * Holds the platform's best watcher and the polling one to the same behaviour, using real files in
 * a temporary folder. Every parameterised test gets its own folder and watcher from the fixture,
 * changes files, then calls Poll, which both answers and uses up the changes. Successive contents
 * differ in length, so the polling watcher can tell them apart by size even when the timestamps
 * are equal.
 */
#include "platform/assets/file_watcher.h"
#include "platform/testing/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// `make` is a function rather than a watcher, so each test starts with a fresh one; `name` becomes
// the test's suffix.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<FileWatcher>()> make;
};

class FileWatcherTest : public ::testing::TestWithParam<Kind> {
 protected:
  FileWatcherTest() : dir(temp.Path()), watcher(GetParam().make()) {}

  // The stream closes on return, which is what completes the change for a watcher that waits for a
  // written file to be closed.
  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::trunc);
    out << text;
  }
  // As editors save: a new file beside the old one, renamed onto its name.
  void Replace(const fs::path& file, const std::string& text) {
    // The temporary file lies in the watched folder, so its own events arrive too and must be
    // ignored, as its name was never given to Watch.
    fs::path temporary = dir / ("." + file.filename().string() + ".tmp");
    Write(temporary, text);
    fs::rename(temporary, file);
  }

  // The order matters: dir is initialised from temp, and the watcher, declared last, is destroyed
  // first.
  TempDir temp{"watch"};
  fs::path dir;
  std::unique_ptr<FileWatcher> watcher;
};

TEST_P(FileWatcherTest, AWriteIsOneChangeAndUnwatchedNeighboursAreNone) {
  fs::path scene = dir / "menu.json", other = dir / "other.json";
  Write(scene, "{}");
  Write(other, "{}");
  watcher->Watch(scene);
  // The repeated Watch must not lead to a second entry in the later Poll.
  watcher->Watch(scene);
  EXPECT_THAT(watcher->Poll(), IsEmpty());
  Write(scene, "{\"objects\": []}");
  Write(other, "{\"objects\": []}");
  EXPECT_THAT(watcher->Poll(), ElementsAre(scene));
  EXPECT_THAT(watcher->Poll(), IsEmpty());
}

TEST_P(FileWatcherTest, AFileReplacedByRenameIsOneChangeAndStaysWatched) {
  fs::path scene = dir / "menu.json";
  Write(scene, "{}");
  watcher->Watch(scene);
  Replace(scene, "{\"objects\": []}");
  EXPECT_THAT(watcher->Poll(), ElementsAre(scene));
  // The first rename put another file under the name, so this second one shows that the watch
  // follows the name and not the original file.
  Replace(scene, "{\"objects\": [{}]}");
  EXPECT_THAT(watcher->Poll(), ElementsAre(scene));
}

TEST_P(FileWatcherTest, AFileIsSeenWhenItAppearsAndWhenItIsRemoved) {
  fs::path prefab = dir / "Item.json", gone = dir / "missing" / "x.json";
  watcher->Watch(prefab);
  watcher->Watch(gone);  // its folder does not exist either
  Write(prefab, "{}");
  // Polled between creation and removal, because comparing status would find no difference if both
  // fell before one Poll.
  EXPECT_THAT(watcher->Poll(), ElementsAre(prefab));
  fs::remove(prefab);
  EXPECT_THAT(watcher->Poll(), ElementsAre(prefab));
  fs::create_directories(gone.parent_path());
  Write(gone, "{}");
  // With inotify this file is covered by the polling fallback, since its folder could not be
  // watched when Watch was called.
  EXPECT_THAT(watcher->Poll(), ElementsAre(gone));
}

TEST_P(FileWatcherTest, UnwatchAllForgetsEveryFile) {
  fs::path scene = dir / "menu.json";
  Write(scene, "{}");
  watcher->Watch(scene);
  // Leaves a change pending, so UnwatchAll has to drop what already happened as well as ignore the
  // write that follows.
  Write(scene, "{\"a\": 1}");
  watcher->UnwatchAll();
  Write(scene, "{\"a\": 12}");
  EXPECT_THAT(watcher->Poll(), IsEmpty());
}

// Where Create itself returns the polling watcher, both kinds run the same code.
INSTANTIATE_TEST_SUITE_P(Kinds, FileWatcherTest,
                         ::testing::Values(Kind{"Best", [] { return FileWatcher::Create(); }},
                                           Kind{"Polling",
                                                [] { return FileWatcher::CreatePolling(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileWatcherKindTest, LinuxHasInotify) {
#ifdef __linux__
  // Create falls back to polling when inotify cannot be set up, so this also needs a system that
  // grants an inotify descriptor.
  EXPECT_STREQ(FileWatcher::Create()->kind(), "inotify");
#endif
  EXPECT_STREQ(FileWatcher::CreatePolling()->kind(), "polling");
}

}  // namespace
}  // namespace minihub
