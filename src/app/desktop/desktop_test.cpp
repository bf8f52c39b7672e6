/*
 * Checks how a scene reaches the screen, first without a window and then through a real one. The
 * DrawOrderTest cases build small scenes, paint them into a 360 x 640 memory surface and look at
 * single pixels or at the extent of the ink; at that size one pixel is three screen units, which
 * is where the sampled coordinates come from. The DesktopWindowTest cases need a display: their
 * fixture attaches a GTK window to the engine, and its Frame() steps the engine and then lets the
 * window catch up. They read the result back from PNG screenshots, printed lines and counters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "app/desktop/desktop_window.h"
#include "app/desktop/scene_painter.h"
#include "app/desktop/screenshot_picture.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/session/session_commands.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "platform/ui/modal_backdrop.h"
#include "platform/web/back_button.h"
#include "platform/web/gtk/gtk_web_view.h"
#include "platform/web/gtk/webkit_test_setup.h"
#include "platform/web/web_view.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// The screen is 1080 x 1920 units and takes the smaller of the two scales, with the spare room
// split evenly. For 720 x 640 the scales are 2/3 and 1/3; at 1/3 the picture is 360 pixels wide,
// so (720 - 360) / 2 = 180 pixels stay free on the left. An empty window gives zeros throughout.
TEST(ScreenFrameTest, FitsThePortraitScreenIntoTheWindow) {
  struct Case {
    double width, height, scale, left, top;
  } cases[] = {
      {360, 640, 1.0 / 3, 0, 0},
      {720, 640, 1.0 / 3, 180, 0},
      {360, 1280, 1.0 / 3, 0, 320},
      {1080, 1920, 1, 0, 0},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ScreenFrame frame = ScreenFrame::Fit(c.width, c.height);
    EXPECT_DOUBLE_EQ(frame.scale, c.scale) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(frame.left, c.left) << c.width << "x" << c.height;
    EXPECT_DOUBLE_EQ(frame.top, c.top) << c.width << "x" << c.height;
  }
  ScreenFrame frame = ScreenFrame::Fit(720, 640);
  // Pixel (180, 0) is the top left of the picture in this window, past the 180 free pixels, so it
  // maps to x 0 and to the highest y.
  Vector2 corner = frame.ToScreen({180, 0});
  EXPECT_FLOAT_EQ(corner.x, 0);
  EXPECT_FLOAT_EQ(corner.y, 1920) << "screen units grow upwards";
  // Going to pixels and back must return the same point; the tolerance allows for float rounding.
  Vector2 back = frame.ToScreen(frame.ToPixels({540, 300}));
  EXPECT_NEAR(back.x, 540, 1e-3);
  EXPECT_NEAR(back.y, 300, 1e-3);
}

class DrawOrderTest : public EngineTest {};

// A is created first but has depth 1, so it comes last. B and C share depth 0, where the parent
// goes before its child. The inactive object and the disabled image must be missing altogether,
// even though the hidden one has the greatest depth.
TEST_F(DrawOrderTest, ByDepthThenHierarchyActiveAndEnabledOnly) {
  std::vector<Widget*> expected(3);
  BuildScene([&](Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    SceneObject& a = scene.CreateObject("A", &canvas);
    expected[2] = &a.AddComponent<Image>([](Image& i) { i.depth = 1; });
    SceneObject& b = scene.CreateObject("B", &canvas);
    expected[0] = &b.AddComponent<Label>();
    expected[1] = &scene.CreateObject("C", &b).AddComponent<Image>();
    SceneObject& hidden = scene.CreateObject("Hidden", &canvas);
    hidden.AddComponent<Image>([](Image& i) { i.depth = 5; });
    hidden.SetActive(false);
    scene.CreateObject("Off", &canvas).AddComponent<Image>().SetEnabled(false);
  });
  Frames(1);
  EXPECT_EQ(DrawOrder(engine()), expected);
}

// The painted picture of the current scene, as 0xAARRGGBB pixels of a 360 x 640 window.
std::vector<uint32_t> PaintToPixels(Engine& engine) {
  // ARGB32 stores each pixel as one native-endian 32-bit word, which lets the tests compare
  // against constants such as 0xffff0000 for opaque red.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 360, 640);
  cairo_t* cr = cairo_create(surface);
  ScenePainter painter(engine.contentDir());
  painter.Paint(cr, engine, ScreenFrame::Fit(360, 640));
  cairo_destroy(cr);
  // Drawing must be flushed before the surface's memory is read directly.
  cairo_surface_flush(surface);
  std::vector<uint32_t> pixels(360 * 640);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row, because cairo may pad its rows: the stride is in bytes and need not equal
  // 360 * 4. The data belongs to the surface, so the copy has to be finished before the surface is
  // destroyed.
  for (int y = 0; y < 640; ++y) std::memcpy(&pixels[y * 360], data + y * stride, 360 * 4);
  cairo_surface_destroy(surface);
  return pixels;
}

// Pixel rows and columns (of a 360 x 640 painting) that differ from the background colour.
struct Ink {
  // The limits start inverted, so the first inked pixel sets all four. A picture without ink keeps
  // left above right and passes the bounds checks by itself; the line count of 0 is what fails
  // then.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  std::vector<bool> rows = std::vector<bool>(640);
};
// The comparison is exact, so even a faint antialiased edge pixel counts as ink. The background
// has to be one flat colour for this to work.
Ink InkOf(const std::vector<uint32_t>& pixels, uint32_t background) {
  Ink ink;
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < 360; ++x)
      if (pixels[y * 360 + x] != background) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ink.rows[y] = true;
      }
  return ink;
}
// Runs of inked rows: the lines of a text.
int Lines(const Ink& ink) {
  // Counts the rows where ink starts, meaning inked rows with a blank one above. Ink in rows 10 to
  // 14 and 20 to 24 gives 2. Two lines of text whose ink touches would count as one.
  int lines = 0;
  for (int y = 0; y < 640; ++y) lines += ink.rows[y] && (y == 0 || !ink.rows[y - 1]);
  return lines;
}

// Paints each text alone in the middle of the screen and checks that its ink stays within the
// label and falls into the expected number of lines. A row limit of 1 catches a number or a single
// word broken in two; the long sentence must wrap instead.
TEST_F(DrawOrderTest, NumbersStayWholeAndTextStaysInsideItsLabel) {
  struct Case {
    const char* text;
    Vector2 size;
    float fontSize;
    int lines;  // 0: any number
  } cases[] = {
      {"3000", {120, 120}, 0, 1},  // once broke as "30" over "00"
      {"1,299.00", {150, 90}, 0, 1},
      {"12500", {210, 90}, 120, 1},  // asked for letters taller than the label
      {"Hold the slime to hear it", {300, 600}, 72, 0},
      {"Unbreakablewordhere", {240, 200}, 80, 1},
  };
  for (const Case& c : cases) {
    BuildScene([&](Scene& scene) {
      SceneObject& o = scene.CreateObject("L");
      o.transform().localPosition = {540, 960, 0};
      o.AddComponent<Label>([&](Label& l) {
        l.text = c.text;
        l.size = c.size;
        l.fontSize = c.fontSize;
      });
    });
    Frames(1);
    std::vector<uint32_t> pixels = PaintToPixels(engine());
    // The top left pixel lies outside every label used here, so it serves as the background
    // colour.
    Ink ink = InkOf(pixels, pixels[0]);
    // The label's rectangle in pixels, give or take a pixel of antialiasing.
    double left = (540 - c.size.x / 2) / 3 - 1, right = (540 + c.size.x / 2) / 3 + 1;
    // For a label 120 units high this gives (960 - 60) / 3 - 1 = 299 and (960 + 60) / 3 + 1 = 341.
    // The y axis needs no flipping here, because the label is centred on the screen's middle
    // height.
    double top = (960 - c.size.y / 2) / 3 - 1, bottom = (960 + c.size.y / 2) / 3 + 1;
    EXPECT_GE(ink.left, left) << c.text;
    EXPECT_LE(ink.right, right) << c.text;
    EXPECT_GE(ink.top, top) << c.text;
    EXPECT_LE(ink.bottom, bottom) << c.text;
    if (c.lines)
      EXPECT_EQ(Lines(ink), c.lines) << c.text;
    else
      EXPECT_GT(Lines(ink), 1) << c.text << ": wraps between its words";
  }
}

// The 600-unit square covers pixels 80 to 280 across and 220 to 420 down. The point (81, 221) is
// just inside its corner: a plain rectangle fills it, while a radius of 90 units, 30 pixels, cuts
// it away.
TEST_F(DrawOrderTest, AnImageWithoutASpriteDrawsOnlyTheShapeItAsksFor) {
  struct Case {
    ImageShape shape;
    bool centre, corner;
  } cases[] = {
      {ImageShape::None, false, false},
      {ImageShape::Rect, true, true},
      {ImageShape::RoundedRect, true, false},
  };
  for (const Case& c : cases) {
    BuildScene([&](Scene& scene) {
      SceneObject& o = scene.CreateObject("I");
      o.transform().localPosition = {540, 960, 0};
      o.AddComponent<Image>([&](Image& i) {
        i.size = {600, 600};
        i.color = {1, 0, 0, 1};
        i.shape = c.shape;
        i.cornerRadius = 90;
      });
    });
    Frames(1);
    std::vector<uint32_t> pixels = PaintToPixels(engine());
    // Matches only fully opaque, unblended red, so an antialiased edge pixel would count as not
    // red.
    auto red = [&](int x, int y) { return pixels[y * 360 + x] == 0xffff0000u; };
    EXPECT_EQ(red(180, 320), c.centre) << static_cast<int>(c.shape);
    EXPECT_EQ(red(81, 221), c.corner) << static_cast<int>(c.shape);
  }
}

// Compares three paintings of one scene: at rest, pressed and disabled. The button covers pixels
// 80 to 280 across, so x = 82 is just inside its left edge, where a small shrink already uncovers
// the background.
TEST_F(DrawOrderTest, APressedButtonShrinksAndDarkensItsObjectAndADisabledOneIsGreyed) {
  BuildScene([](Scene& scene) {
    SceneObject& o = scene.CreateObject("B");
    o.transform().localPosition = {540, 960, 0};
    o.AddComponent<Image>([](Image& i) {
      i.size = {600, 300};
      i.color = {0, 1, 0, 1};
      i.shape = ImageShape::Rect;
    });
    o.AddComponent<Button>([](Button& b) { b.size = {600, 300}; });
    SceneObject& price = scene.CreateObject("Price", &o);
    // The child's centre is at 540 + 250 = 790 units, so it spans 760 to 820 units, about pixels
    // 253 to 273. The sample at x = 271 is just inside its right edge.
    price.transform().localPosition = {250, 0, 0};
    price.AddComponent<Image>([](Image& i) {
      i.size = {60, 60};
      i.color = {0, 0, 1, 1};
      i.shape = ImageShape::Rect;
      i.depth = 1;
    });
  });
  Frames(1);
  auto* button = engine().scenes().FindObject("B")->GetComponent<Button>();
  std::vector<uint32_t> resting = PaintToPixels(engine());
  auto at = [](const std::vector<uint32_t>& p, int x, int y) { return p[y * 360 + x]; };
  // The finger stays down until Release is given this number, so the button is still pressed when
  // the next picture is painted.
  int finger = Input::Of(engine()).Press(*engine().scenes().FindObject("B"));
  Frames(1);
  ASSERT_TRUE(button->pressed());
  std::vector<uint32_t> pressed = PaintToPixels(engine());
  EXPECT_EQ(at(resting, 82, 320), 0xff00ff00u);
  EXPECT_NE(at(pressed, 82, 320), at(resting, 82, 320)) << "the edge moved in";
  EXPECT_NE(at(pressed, 180, 320), at(resting, 180, 320)) << "darker";
  // The child moved in with its button: the price's old right edge is no longer blue.
  EXPECT_EQ(at(resting, 271, 320), 0xff0000ffu);
  EXPECT_NE(at(pressed, 271, 320), 0xff0000ffu);
  Input::Of(engine()).Release(finger);
  // Only the collider is switched off; the button component stays enabled and its image is still
  // drawn.
  button->colliderEnabled = false;
  Frames(1);
  std::vector<uint32_t> disabled = PaintToPixels(engine());
  EXPECT_EQ(at(disabled, 82, 320) == at(resting, 82, 320), false) << "greyed, full size";
  // Pixel (0, 0) is background. Differing from it shows that the image still reaches its edge, so
  // a disabled button is not shrunk.
  EXPECT_NE(at(disabled, 82, 320), at(resting, 0, 0));
}

// The depths are set against the expected result on purpose: the item has 9 and the panel -5. The
// backdrop must still come after the item and before the panel of its own dialog, so a dialog's
// place does not depend on the depths outside it.
TEST_F(DrawOrderTest, AnOpenDialogDrawsAboveEverythingOverADimmedScreen) {
  std::vector<Widget*> expected(3);
  BuildScene([&](Scene& scene) {
    SceneObject& item = scene.CreateObject("Item");
    expected[0] = &item.AddComponent<Image>([](Image& i) {
      i.depth = 9;
      i.shape = ImageShape::Rect;
      i.color = {1, 1, 0, 1};
      i.size = {1080, 1920};
      // A pivot of (0, 0) with the object at the origin makes the item fill the whole screen from
      // its bottom left corner.
      i.pivot = {0, 0};
    });
    SceneObject& dialog = scene.CreateObject("Dialog");
    SceneObject& panel = scene.CreateObject("Panel", &dialog);
    panel.transform().localPosition = {540, 960, 0};
    expected[2] = &panel.AddComponent<Image>([](Image& i) {
      i.depth = -5;
      i.shape = ImageShape::Rect;
      i.color = {1, 1, 1, 1};
    });
    expected[1] = &dialog.AddComponent<ModalBackdrop>();
  });
  Frames(1);
  EXPECT_EQ(DrawOrder(engine()), expected);
  std::vector<uint32_t> pixels = PaintToPixels(engine());
  // Pixel (20, 20) is near the top left corner, where the item shows through the backdrop.
  uint32_t dimmed = pixels[20 * 360 + 20];
  EXPECT_NE(dimmed, 0xffffff00u);
  // The mask keeps the green channel, which is 0xff in the undimmed yellow and must fall below
  // half of that.
  EXPECT_LT(dimmed & 0xff00, 0x8000u) << std::hex << dimmed << ": the yellow is darkened";
  EXPECT_EQ(pixels[320 * 360 + 180], 0xffffffffu) << "the dialog is not";
}

// This fixture creates no window, so the command is found but throws before it touches the file
// system.
TEST_F(DrawOrderTest, TheScreenshotCommandNeedsTheWindow) {
  const SessionCommands::Command* screenshot = SessionCommands::Instance().Find("screenshot");
  ASSERT_NE(screenshot, nullptr);
  EXPECT_THROW(screenshot->run(engine(), {"shot.png"}), SessionError);
  EXPECT_FALSE(fs::exists("shot.png"));
}

// A banner is drawn only between ShowBanner and HideBanner; creating it is not enough. The red
// background tells the strip apart: at y = 630 it shows at the left edge but not in the middle,
// where the ad is, and at y = 400 the strip does not reach.
TEST_F(DrawOrderTest, TheShownBannerIsAStripAlongTheBottom) {
  BuildScene([](Scene& scene) { scene.CreateObject("Canvas"); });
  SimulatedAdNetwork& ads = SimulatedAdNetwork::Install(engine());
  ads.CreateBanner("banner", BannerPosition::BottomCenter);
  ads.SetBannerBackgroundColor("banner", {1, 0, 0, 1});
  Frames(2);
  auto bottom = [](const std::vector<uint32_t>& p) { return p[630 * 360 + 5]; };
  EXPECT_NE(bottom(PaintToPixels(engine())), 0xffff0000u) << "created, not shown";
  ads.ShowBanner("banner");
  Frames(2);
  std::vector<uint32_t> shown = PaintToPixels(engine());
  EXPECT_EQ(bottom(shown), 0xffff0000u) << "the background shows beside the test ad";
  EXPECT_NE(shown[630 * 360 + 180], 0xffff0000u) << "the test ad covers the middle";
  EXPECT_NE(shown[400 * 360 + 5], 0xffff0000u);
  ads.HideBanner("banner");
  Frames(2);
  EXPECT_NE(bottom(PaintToPixels(engine())), 0xffff0000u);
}

// The window over a scene of a coin label, a red block and a button, with a web view whose page
// is blue. Needs a display.
class DesktopWindowTest : public EngineTest {
 protected:
  // Skipping leaves window null, which TearDown relies on. The steps are ordered: the content
  // folder exists before its path is made canonical, the engine restarts with that folder before
  // the window attaches to it, and the scene comes last.
  void SetUp() override {
    if (!PrepareWebKitTest()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    root = temp.Path();
    content = root / "content";
    fs::create_directories(content / "game");
    // The page sets its title only from the second animation frame on, so a test can wait for the
    // title rather than guess when the page has been drawn.
    std::ofstream(content / "game" / "index.html")
        << "<html><body style=\"background:#0000ff\"><script>"
           "requestAnimationFrame(() => requestAnimationFrame(() => { document.title = 'painted'; "
           "}));</script></body></html>";
    content = fs::canonical(content);
    ASSERT_TRUE(DesktopWindow::InitGtk());
    configure = [this](EngineOptions& options) { options.contentDir = content; };
    Restart();
    window = std::make_unique<DesktopWindow>(content, 360, 640);
    // The ad overlay's real-time clock follows the test's game clock.
    window->SetRealClock([this] { return engine().time().exactUnscaledTime; });
    // Attach provides the platform for web views, so it comes before the scene that creates a
    // WebView.
    window->Attach(engine());
    BuildScene([this](Scene& scene) {
      SceneObject& canvas = scene.CreateObject("Canvas");
      SceneObject& coins = scene.CreateObject("Coins", &canvas);
      coins.transform().localPosition = {540, 1700, 0};
      coins.AddComponent<Label>([](Label& l) {
        l.text = "250";
        l.size = {600, 150};
      });
      SceneObject& block = scene.CreateObject("Block", &canvas);
      block.transform().localPosition = {540, 300, 0};
      block.AddComponent<Image>([](Image& i) {
        i.size = {300, 150};
        i.color = {1, 0, 0, 1};
        i.shape = ImageShape::Rect;
      });
      block.AddComponent<Button>([this](Button& b) {
        b.size = {300, 150};
        // The handler only counts, so a test can tell a tap from a drag by the value of taps.
        b.clickList.push_back(Delegate<void()>::Bind(this, [this] { ++taps; }));
      });
      web = &scene.CreateObject("Web").AddComponent<WebView>();
    });
    Frame();
  }

  // A skipped test never made a window and has nothing to undo. Otherwise the engine is restarted
  // while the window still exists, and the window goes last.
  void TearDown() override {
    if (!window) return;
    Restart();
    window.reset();
  }

  // The engine steps first and the window follows, so the overlay and the canvas show the state
  // this step produced.
  void Frame() {
    Frames(1);
    window->AfterFrame();
  }
  // Gives up after 3000 frames with a 10 ms pause each, so after at least 30 seconds. The
  // condition is asked once more at the end, so one that comes true in the last frame still
  // counts; it must bear being called again after it has returned true.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
      Frame();
      g_usleep(10 * 1000);
    }
    return done();
  }

  using Picture = ScreenshotPicture;
  // Goes through a PNG on disk, as the command does, and overwrites the same file each time. A
  // failed save is reported with EXPECT, since gtest's ASSERT macros cannot be used in a function
  // that returns a value.
  Picture Screenshot() {
    fs::path file = root / "shot.png";
    std::string error;
    EXPECT_TRUE(window->SaveScreenshot(file, error)) << error;
    return Picture::Load(file);
  }
  Vector2 PixelOf(Vector2 units) { return window->frame().ToPixels(units); }

  // Declared before the window, so the folder is deleted after the window is gone, even when
  // TearDown did not reset it.
  TempDir temp{"desktop"};
  fs::path root, content;
  std::unique_ptr<DesktopWindow> window;
  WebView* web = nullptr;
  int taps = 0;
};

// Takes one picture of the drawn scene and one with the web view on top. The block's centre (540,
// 300) is pixel (180, 540), since y is counted from the bottom in units and from the top in
// pixels.
TEST_F(DesktopWindowTest, TheScreenshotShowsTheWidgetsAndThenThePage) {
  Picture menu = Screenshot();
  ASSERT_EQ(menu.width, 360);
  ASSERT_EQ(menu.height, 640);
  uint32_t background = menu.At(20, 20);
  // The coin label's area holds text: pixels other than the background.
  Vector2 labelCorner = PixelOf({240, 1775}), labelEnd = PixelOf({840, 1625});
  // The loops cover pixels 80 to 280 across and about 48 to 98 down. The first corner has the
  // larger y in units, because it is the upper one.
  int inked = 0;
  for (double y = labelCorner.y; y < labelEnd.y; ++y)
    for (double x = labelCorner.x; x < labelEnd.x; ++x) inked += menu.At(x, y) != background;
  EXPECT_GT(inked, 50);
  Vector2 block = PixelOf({540, 300});
  EXPECT_EQ(menu.At(block.x, block.y), 0xffff0000u);

  web->Load(web->AssetUrl("game/index.html"));
  web->Show(false, WebViewEdge::None, 0.4f);
  WebKitWebView* view = WEBKIT_WEB_VIEW(GtkWidgetOf(web->backend()));
  // The title is null until the page has one, so it is tested before it becomes a string.
  ASSERT_TRUE(RunUntil([&] {
    const char* title = webkit_web_view_get_title(view);
    return title && std::string(title) == "painted";
  }));
  for (int i = 0; i < 10; ++i) Frame();  // the title comes before the frame reaches the window
  Picture page = Screenshot();
  EXPECT_EQ(page.At(180, 320), 0xff0000ffu);
}

// Shows the same rewarded ad three times and ends it in three ways: by the window's close, by the
// back key and by letting the time run out. Only the last may earn the reward. The window's clock
// is the game clock here, so Seconds() moves the countdown without real waiting.
TEST_F(DesktopWindowTest, AShownAdCoversTheWindowUntilClosedOrCountedDown) {
  std::vector<std::string> printed;
  Transcript::SetSink([&](std::string_view line) { printed.emplace_back(line); });
  SimulatedAdNetwork& ads = SimulatedAdNetwork::Install(engine());
  // Attach has already told the simulated network that a viewer is present, and the test relies on
  // that: the ad stays until the window ends it.
  EXPECT_TRUE(ads.viewer());
  // Clears the printed lines after the ad is up, so the later checks see only what ending it
  // prints.
  auto show = [&] {
    ads.LoadRewardedAd("r");
    Frame();
    Frame();
    ads.ShowRewardedAd("r");
    Frame();
    printed.clear();
  };
  auto rewarded = [&] {
    return std::find(printed.begin(), printed.end(), "[ads] reward earned") != printed.end();
  };

  show();
  ASSERT_TRUE(window->adShown());
  EXPECT_EQ(window->adSecondsLeft(), 5);
  Picture covered = Screenshot();
  // The ad's background runs from violet to blue: little red, much blue, wherever it is.
  auto adBlue = [](uint32_t pixel) {
    return ((pixel >> 16) & 0xff) <= 0x40 && (pixel & 0xff) >= 0xd0;
  };
  // A point low on the left side, away from the ad's labels and button, so the plain background is
  // sampled.
  EXPECT_PRED1(adBlue, covered.At(20, 600));
  Vector2 block = PixelOf({540, 300});
  EXPECT_PRED1(adBlue, covered.At(block.x, block.y)) << "the ad hides the app";
  window->CloseAd();
  Frame();
  Frame();
  EXPECT_FALSE(window->adShown());
  EXPECT_FALSE(rewarded()) << "closed early";
  EXPECT_THAT(printed, ::testing::Contains("[ads] rewarded closed"));
  EXPECT_EQ(Screenshot().At(block.x, block.y), 0xffff0000u);

  // The back key closes the ad as its button does; the scene beneath hears nothing of it.
  int backs = 0;
  BackButton::Of(engine()).OnPressed.Subscribe(Delegate<void()>::Bind(this, [&] { ++backs; }));
  show();
  window->BackKey();
  Frame();
  Frame();
  EXPECT_FALSE(window->adShown());
  EXPECT_FALSE(rewarded());
  EXPECT_EQ(backs, 0);
  window->BackKey();
  Frame();
  EXPECT_EQ(backs, 1) << "without an ad the key is the phone's back button";

  show();
  // With 1.5 seconds to go the countdown shows 2, since part of a second is rounded up.
  Seconds(DesktopWindow::kAdSeconds - 1.5);
  Frame();
  EXPECT_EQ(window->adSecondsLeft(), 2);
  // Runs past the remaining 1.5 seconds. The window notices at its next AfterFrame, which the
  // Frame() below brings.
  Seconds(2);
  Frame();
  Frame();
  EXPECT_FALSE(window->adShown());
  EXPECT_TRUE(rewarded()) << "watched to the end";
  // The sink writes into a local vector, so it is taken off before that vector goes out of scope.
  Transcript::SetSink(nullptr);
}

// Runs the command by its registered name, as a session would, and loads the file back to prove it
// is a readable picture with the window's width. Without a file name the command must throw.
TEST_F(DesktopWindowTest, TheScreenshotCommandWritesAPng) {
  std::vector<std::string> printed;
  Transcript::SetSink([&](std::string_view line) { printed.emplace_back(line); });
  fs::path file = root / "command.png";
  SessionCommands::Instance().Find("screenshot")->run(engine(), {file.string()});
  Transcript::SetSink(nullptr);
  EXPECT_THAT(printed, ElementsAre("screenshot " + file.string()));
  GdkTexture* texture = gdk_texture_new_from_filename(file.c_str(), nullptr);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(gdk_texture_get_width(texture), 360);
  g_object_unref(texture);
  EXPECT_THROW(SessionCommands::Instance().Find("screenshot")->run(engine(), {}), SessionError);
}

// The callback steps the engine before it answers, so the third call, which returns false, still
// counts as a frame: 3 ticks, 3 frames. Being told to stop must not mark the window as closed.
TEST_F(DesktopWindowTest, TheFrameClockRunsTheFramesUntilToldToStop) {
  int32_t before = engine().time().frameCount;
  int ticks = 0;
  window->RunUntilClosed([&] {
    engine().Step(1.0 / 60);
    return ++ticks < 3;
  });
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(engine().time().frameCount, before + 3);
  EXPECT_FALSE(window->closed());
}

// Calls the pointer methods directly, without GTK events. The finger is down from PointerDown
// until PointerUp, and the tap reaches the button in the frame after the release.
TEST_F(DesktopWindowTest, TheMouseIsOneFinger) {
  Vector2 block = PixelOf({540, 300});
  window->PointerDown(block);
  Frame();
  EXPECT_EQ(Input::Of(engine()).touchCount(), 1);
  EXPECT_TRUE(Input::Of(engine()).IsPointerOverUI());
  window->PointerUp(block);
  Frame();
  EXPECT_EQ(Input::Of(engine()).touchCount(), 0);
  EXPECT_EQ(taps, 1);

  // A press that moves away is a drag, not a tap.
  window->PointerDown(block);
  // 40 pixels is well past the 8-pixel slop, so the release must not tap, although the press began
  // on the button.
  window->PointerMoved({block.x + 40, block.y});
  window->PointerUp({block.x + 40, block.y});
  Frame();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace minihub
