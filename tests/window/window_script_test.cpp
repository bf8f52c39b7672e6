// minihub --window runs a script over the economy scene and the screenshots it writes show
// what the player would see. Checked by content, not pixel by pixel: fonts and the renderer
// differ between machines.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/desktop/screenshot_picture.h"
#include "platform/web/gtk/webkit_test_setup.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

using Picture = ScreenshotPicture;

// A rectangle of window pixels.
struct Area {
  int left, top, right, bottom;
};

// Pixels of the area unlike its first one: 0 for a blank area.
int Inked(const Picture& p, Area a) {
  int inked = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) inked += p.At(x, y) != p.At(a.left, a.top);
  return inked;
}

int Changed(const Picture& before, const Picture& after, Area a) {
  int changed = 0;
  for (int y = a.top; y < a.bottom; ++y)
    for (int x = a.left; x < a.right; ++x) changed += before.At(x, y) != after.At(x, y);
  return changed;
}

bool Near(uint32_t pixel, uint32_t colour) {
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((pixel >> shift) & 0xff),
        b = static_cast<int>((colour >> shift) & 0xff);
    if (std::abs(a - b) > 16) return false;
  }
  return true;
}

class DesktopWindowScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrepareWebKitTest()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    if (!gtk_init_check()) GTEST_SKIP() << "cannot open the display";
    // One core on a software renderer, as on the CI machine.
    setenv("GSK_RENDERER", "cairo", 0);
    setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
    root = fs::temp_directory_path() / ("minihub_window_script_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const char* content = std::getenv("MINIHUB_CONTENT");
    ASSERT_NE(content, nullptr);
    fs::create_directories(root);
    fs::copy(content, root / "content", fs::copy_options::recursive);
    fs::create_directories(root / "content" / "game");
    std::ofstream(root / "content" / "game" / "index.html")
        << "<html><body style=\"background:#00c000\"></body></html>";
  }
  void TearDown() override {
    if (!root.empty() && !std::getenv("MINIHUB_KEEP_SHOTS")) fs::remove_all(root);
  }

  // Runs the script in the window and returns the program's exit status.
  int Run(const std::string& script, const fs::path& lastShot) {
    fs::path file = root / "window.session";
    std::ofstream(file) << script;
    std::string command = std::string("timeout 120 ") + MINIHUB_PROGRAM + " --content '" +
                          (root / "content").string() + "' --data '" + (root / "data").string() +
                          "' --scene economy --window --screenshot '" + lastShot.string() +
                          "' --script '" + file.string() + "' >'" + (root / "out.txt").string() +
                          "' 2>&1 </dev/null";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Output() {
    std::ifstream in(root / "out.txt");
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path root;
};

TEST_F(DesktopWindowScriptTest, TheScreenshotsShowTheCoinsTheTappedItemsDialogAndThePage) {
  fs::path menu = root / "menu.png", dialog = root / "dialog.png", page = root / "page.png";
  ASSERT_EQ(Run("economy\n"
                "frames 2\n"
                "screenshot " +
                    menu.string() +
                    "\n"
                    "tap Items/Skins/Skin1\n"
                    "frames 2\n"
                    "screenshot " +
                    dialog.string() +
                    "\n"
                    "page game/index.html\n"
                    "wait 3\n",
                page),
            0)
      << Output();

  Picture shots[] = {Picture::Load(menu), Picture::Load(dialog), Picture::Load(page)};
  for (const Picture& shot : shots) {
    ASSERT_EQ(shot.width, 360) << Output();
    ASSERT_EQ(shot.height, 640);
  }
  // The coin label (screen units 850..950 x 1750..1850, a third of them in pixels) shows the
  // balance.
  const Area coins{283, 23, 317, 57};
  EXPECT_GT(Inked(shots[0], coins), 20);
  // The shop dialog's Buy and Close buttons (around 400 and 700 x 600) come with the tap.
  const Area buttons{83, 420, 283, 460};
  EXPECT_GT(Inked(shots[1], buttons), 50);
  EXPECT_GT(Changed(shots[0], shots[1], buttons), 50);
  // The page's green fills the web view over the app.
  EXPECT_TRUE(Near(shots[2].At(180, 320), 0xff00c000u)) << std::hex << shots[2].At(180, 320);
  EXPECT_TRUE(Near(shots[2].At(40, 600), 0xff00c000u)) << std::hex << shots[2].At(40, 600);
}

}  // namespace
}  // namespace minihub
