// minihub --window runs a script over the economy scene and the screenshots it writes show
// what the player would see. Checked by content, not pixel by pixel: fonts and the renderer
// differ between machines.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
  int Run(const std::string& script, const fs::path& lastShot,
          const std::string& scene = "economy") {
    fs::path file = root / "window.session";
    std::ofstream(file) << script;
    std::string command = std::string("timeout 120 ") + MINIHUB_PROGRAM + " --content '" +
                          (root / "content").string() + "' --data '" + (root / "data").string() +
                          "' --scene " + scene + " --window --screenshot '" + lastShot.string() +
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
  // The coin label (screen units 660..900 x 1775..1855, a third of them in pixels) shows the
  // balance.
  const Area coins{220, 23, 300, 57};
  EXPECT_GT(Inked(shots[0], coins), 20);
  // The shop dialog's Buy and Close buttons (around 375 and 705 x 730) come with the tap.
  const Area buttons{83, 380, 283, 415};
  EXPECT_GT(Inked(shots[1], buttons), 50);
  EXPECT_GT(Changed(shots[0], shots[1], buttons), 50);
  // The page's green fills the web view over the app.
  EXPECT_TRUE(Near(shots[2].At(180, 320), 0xff00c000u)) << std::hex << shots[2].At(180, 320);
  EXPECT_TRUE(Near(shots[2].At(40, 600), 0xff00c000u)) << std::hex << shots[2].At(40, 600);
}

TEST_F(DesktopWindowScriptTest, PricesShowWholeAndAnOpenDialogIsModal) {
  fs::path menu = root / "menu.png", dialog = root / "dialog.png", behind = root / "behind.png",
           pressed = root / "pressed.png";
  ASSERT_EQ(Run("frames 2\n"
                "screenshot " +
                    menu.string() +
                    "\n"
                    "tap Items/Skins/Skin1\n"
                    "frames 2\n"
                    "screenshot " +
                    dialog.string() +
                    "\n"
                    "tap 840 385\n"  // the VIP item, behind the dialog's backdrop
                    "frames 3\n"
                    "screenshot " +
                    behind.string() +
                    "\n"
                    "press 375 730\n"  // the dialog's Buy button
                    "frames 2\n",
                pressed),
            0)
      << Output();
  Picture shots[] = {Picture::Load(menu), Picture::Load(dialog), Picture::Load(behind),
                     Picture::Load(pressed)};
  for (const Picture& shot : shots) ASSERT_EQ(shot.width, 360) << Output();

  // The first skin's price, 2500, on its plate below the item (units 155..325 x 1051..1115):
  // its yellow ink on the plate, none below it (a second line) or beside it (too wide).
  const Area plate{51, 268, 109, 290};
  auto yellow = [&](Area a) {
    int n = 0;
    for (int y = a.top; y < a.bottom; ++y)
      for (int x = a.left; x < a.right; ++x) n += Near(shots[0].At(x, y), 0xfffff27au);
    return n;
  };
  EXPECT_GT(yellow(plate), 30);
  EXPECT_EQ(yellow({plate.left, plate.bottom, plate.right, plate.bottom + 12}), 0);
  EXPECT_EQ(yellow({plate.left - 12, plate.top, plate.left, plate.bottom}), 0);
  EXPECT_EQ(yellow({plate.right, plate.top, plate.right + 12, plate.bottom}), 0);

  // Behind the open dialog the screen is dimmed: a chest's card (units 60 x 1470).
  auto brightness = [](uint32_t p) { return ((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff); };
  EXPECT_LT(brightness(shots[1].At(20, 150)), brightness(shots[0].At(20, 150)) * 2 / 3);
  // A tap on an item behind it reaches nothing: the dialog shows the same.
  EXPECT_NE(Output().find("tap 840 385: Canvas/ShopDialog's backdrop (nothing)"), std::string::npos)
      << Output();
  const Area panel{40, 236, 320, 444};
  EXPECT_EQ(Changed(shots[1], shots[2], panel), 0);
  // A finger on the Buy button draws it pressed.
  const Area buy{77, 376, 173, 417};
  EXPECT_GT(Changed(shots[2], shots[3], buy), 50);
}

TEST_F(DesktopWindowScriptTest, PagesShareOneViewAFailedPageShowsOursAndTheViewGoesWithItsScene) {
  fs::path failed = root / "failed.png", next = root / "next.png";
  ASSERT_EQ(Run("page game/index.html\n"
                "wait 2\n"
                "page nothing/index.html\n"
                "wait 3\n"
                "web\n"
                "screenshot " +
                    failed.string() +
                    "\n"
                    "back\n"
                    "frames 2\n"
                    "load economy\n"
                    "frames 2\n"
                    "web\n",
                next),
            0)
      << Output();
  std::string out = Output();
  EXPECT_NE(out.find("page game/index.html: status 200"), std::string::npos) << out;
  EXPECT_NE(out.find("page nothing/index.html: status 404 (no such file)"), std::string::npos);
  // One view for both pages: `web` lists the scene's single page view.
  size_t listed = out.find("web Page: nothing/index.html, status 404, shown, alpha 1\n");
  ASSERT_NE(listed, std::string::npos) << out;
  EXPECT_EQ(out.find("web Page", listed + 1), std::string::npos) << out;
  EXPECT_EQ(out.find("web Page: game/index.html"), std::string::npos) << out;
  // The view's history holds both pages, and ours stood in for the failed one.
  EXPECT_NE(out.find("back: the web view went back a page"), std::string::npos) << out;

  // In place of the engine's error page, ours: a cream card on the app's sky, no green page.
  Picture shot = Picture::Load(failed);
  ASSERT_EQ(shot.width, 360) << out;
  int cream = 0, green = 0;
  for (int y = 200; y < 440; y += 4)
    for (int x = 60; x < 300; x += 4) {
      cream += Near(shot.At(x, y), 0xfffff3e0u);
      green += Near(shot.At(x, y), 0xff00c000u);
    }
  EXPECT_GT(cream, 200) << std::hex << shot.At(180, 320);
  EXPECT_EQ(green, 0);
  EXPECT_FALSE(Near(shot.At(180, 40), 0xfffff3e0u)) << "the sky above the card";

  // The next scene has no page view, in the engine or on the screen.
  EXPECT_NE(out.find("web: there is no web view"), std::string::npos) << out;
  Picture after = Picture::Load(next);
  int pageLeft = 0;
  for (int y = 200; y < 440; y += 4)
    for (int x = 60; x < 300; x += 4) pageLeft += Near(after.At(x, y), 0xfffff3e0u);
  EXPECT_LT(pageLeft, cream / 4);
}

TEST_F(DesktopWindowScriptTest, TheWebViewFillsALandscapeWindow) {
  // Green for the page's first 180 CSS pixels, blue after: half of the phone's 360.
  std::ofstream(root / "content" / "game" / "half.html")
      << "<html><body style=\"margin:0;background:#0000c0\">"
         "<div style=\"width:180px;height:100vh;background:#00c000\"></div></body></html>";
  fs::path page = root / "page.png";
  ASSERT_EQ(Run("resize 900 500\n"
                "frames 2\n"
                "page game/half.html\n"
                "wait 3\n",
                page),
            0)
      << Output();
  Picture shot = Picture::Load(page);
  ASSERT_EQ(shot.width, 900) << Output();
  ASSERT_EQ(shot.height, 500);
  // The phone's screen fills the window (the app fills any shape), and so does the page's view
  // (it has no margins); the page is laid out 360 CSS pixels wide as on the phone, so its green
  // half ends in the middle, at 450.
  for (int x : {20, 312, 430})
    EXPECT_TRUE(Near(shot.At(x, 250), 0xff00c000u)) << x << ": " << std::hex << shot.At(x, 250);
  for (int x : {470, 587, 880})
    EXPECT_TRUE(Near(shot.At(x, 250), 0xff0000c0u)) << x << ": " << std::hex << shot.At(x, 250);
}

// A chest's coins fly into the balance and leave nothing behind: mid-flight they cross the
// strip between the top bar and the chests, and once over the strip and the balance's coin are
// as before.
TEST_F(DesktopWindowScriptTest, ACelebrationsCoinsFlyIntoTheBalanceAndAreGone) {
  fs::path before = root / "before.png", flying = root / "flying.png", after = root / "after.png";
  ASSERT_EQ(
      Run("frames 2\nclock +900\nframes 2\nscreenshot " + before.string() +
              "\ntap Chests/FreeChest\nwait 0.5\nscreenshot " + flying.string() + "\nwait 3\n",
          after, "menu"),
      0)
      << Output();
  Picture shots[] = {Picture::Load(before), Picture::Load(flying), Picture::Load(after)};
  for (const Picture& shot : shots) ASSERT_EQ(shot.width, 360) << Output();
  // Units 0..200 x 1620..1755: left of the title, above the chests' glow, on the coins' way.
  const Area strip{0, 55, 67, 100};
  // The balance's coin (units 30..140 x 1775..1885).
  const Area balanceCoin{10, 12, 46, 48};
  EXPECT_GT(Changed(shots[0], shots[1], strip), 50) << "coins on their way";
  EXPECT_EQ(Changed(shots[0], shots[2], strip), 0) << "no coin left mid-screen";
  EXPECT_LT(Changed(shots[0], shots[2], balanceCoin), 10) << "the balance's coin back to its size";
}

// On a window taller than the design screen the balance is pinned to the window's top, above
// its design place. The coins fly into it where it shows: they cross the strip between the two
// places (a coin aimed at the design place jumped over it as it entered the top band) and none
// is left when they have landed.
TEST_F(DesktopWindowScriptTest, OnATallWindowTheCoinsFlyIntoThePinnedBalance) {
  fs::path before = root / "before.png", after = root / "after.png";
  std::string script = "resize 360 800\nframes 2\nclock +900\nframes 2\nscreenshot " +
                       before.string() + "\ntap Chests/FreeChest\nwait 0.4\n";
  constexpr int kShots = 10;
  for (int i = 0; i < kShots; ++i)
    script +=
        "wait 0.07\nscreenshot " + (root / ("fly" + std::to_string(i) + ".png")).string() + "\n";
  ASSERT_EQ(Run(script + "wait 3\n", after, "menu"), 0) << Output();
  Picture first = Picture::Load(before), last = Picture::Load(after);
  ASSERT_EQ(first.width, 360) << Output();
  ASSERT_EQ(first.height, 800);
  // Below the pinned balance (window pixels 12..48), above the coins' path before the band.
  const Area gap{0, 80, 120, 115};
  const Area balanceCoin{10, 12, 46, 48};
  int crossed = 0;
  for (int i = 0; i < kShots; ++i)
    crossed = std::max(
        crossed, Changed(first, Picture::Load(root / ("fly" + std::to_string(i) + ".png")), gap));
  EXPECT_GT(crossed, 50) << "coins fly through the gap into the pinned balance";
  EXPECT_EQ(Changed(first, last, gap), 0) << "no coin left on the way";
  EXPECT_LT(Changed(first, last, balanceCoin), 10) << "the balance's coin back to its size";
}

// An owned item keeps its place in the store: the no-ads card's picture stays where it was and
// its price turns into "Owned", with no hole in the grid.
TEST_F(DesktopWindowScriptTest, AnOwnedStoreCardStaysInPlace) {
  fs::path before = root / "before.png", after = root / "after.png";
  ASSERT_EQ(
      Run("frames 2\nscreenshot " + before.string() + "\nbuy noads\nwait 3\n", after, "store"), 0)
      << Output();
  Picture shots[] = {Picture::Load(before), Picture::Load(after)};
  for (const Picture& shot : shots) ASSERT_EQ(shot.width, 360) << Output();
  // The middle of the card's padlock (units 121..139 x 356..374) and its price tag (units
  // 235..475 x 330..400).
  const Area padlock{40, 515, 46, 521}, tag{80, 507, 157, 530};
  EXPECT_LT(Changed(shots[0], shots[1], padlock), 4) << "the card's picture is still in place";
  EXPECT_GT(Changed(shots[0], shots[1], tag), 50) << "its price became Owned";
}

// Every line of every label of the shipped scenes, shown or not, draws at the width the shared
// text layout gave it, within half a pixel, at two phone sizes. The browser's canvas is held to
// the same (tests/web/text_test.js): the two place the same text in the same boxes.
TEST_F(DesktopWindowScriptTest, EveryShippedLabelDrawsAtTheWidthItIsLaidOutAt) {
  std::vector<std::string> scenes;
  for (const auto& entry : fs::directory_iterator(root / "content" / "scenes"))
    if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
  std::sort(scenes.begin(), scenes.end());
  std::string script;
  for (const char* size : {"360 640", "390 844"}) {
    script += std::string("resize ") + size + "\n";
    for (const std::string& scene : scenes) script += "load " + scene + "\nframes 2\ntextboxes\n";
  }
  ASSERT_EQ(Run(script, root / "last.png", "menu"), 0) << Output();
  std::istringstream out(Output());
  int lines = 0;
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("textbox ", 0) != 0) continue;
    double size, x, baseline, width, drawn;
    ASSERT_EQ(std::sscanf(line.c_str() + line.rfind('"') + 1,
                          " size %lf x %lf baseline %lf width %lf drawn %lf", &size, &x, &baseline,
                          &width, &drawn),
              5)
        << line;
    EXPECT_NEAR(drawn, width, 0.5) << line;
    ++lines;
  }
  EXPECT_GT(lines, 200) << Output();
}

}  // namespace
}  // namespace minihub
