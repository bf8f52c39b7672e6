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
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "platform/web/gtk/gtk_web_view.h"
#include "platform/web/gtk/webkit_test_setup.h"
#include "platform/web/web_view.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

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
  Vector2 corner = frame.ToScreen({180, 0});
  EXPECT_FLOAT_EQ(corner.x, 0);
  EXPECT_FLOAT_EQ(corner.y, 1920) << "screen units grow upwards";
  Vector2 back = frame.ToScreen(frame.ToPixels({540, 300}));
  EXPECT_NEAR(back.x, 540, 1e-3);
  EXPECT_NEAR(back.y, 300, 1e-3);
}

class DrawOrderTest : public EngineTest {};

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
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 360, 640);
  cairo_t* cr = cairo_create(surface);
  ScenePainter painter(engine.contentDir());
  painter.Paint(cr, engine, ScreenFrame::Fit(360, 640));
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  std::vector<uint32_t> pixels(360 * 640);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < 640; ++y) std::memcpy(&pixels[y * 360], data + y * stride, 360 * 4);
  cairo_surface_destroy(surface);
  return pixels;
}

TEST_F(DrawOrderTest, TheScreenshotCommandNeedsTheWindow) {
  const SessionCommands::Command* screenshot = SessionCommands::Instance().Find("screenshot");
  ASSERT_NE(screenshot, nullptr);
  EXPECT_THROW(screenshot->run(engine(), {"shot.png"}), SessionError);
  EXPECT_FALSE(fs::exists("shot.png"));
}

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
  EXPECT_EQ(bottom(shown), 0xffff0000u);
  EXPECT_NE(shown[400 * 360 + 5], 0xffff0000u);
  ads.HideBanner("banner");
  Frames(2);
  EXPECT_NE(bottom(PaintToPixels(engine())), 0xffff0000u);
}

// The window over a scene of a coin label, a red block and a button, with a web view whose page
// is blue. Needs a display.
class DesktopWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    if (!PrepareWebKitTest()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    root = fs::temp_directory_path() / ("minihub_desktop_" + std::to_string(::getpid()));
    fs::remove_all(root);
    content = root / "content";
    fs::create_directories(content / "game");
    std::ofstream(content / "game" / "index.html")
        << "<html><body style=\"background:#0000ff\"><script>"
           "requestAnimationFrame(() => requestAnimationFrame(() => { document.title = 'painted'; "
           "}));</script></body></html>";
    content = fs::canonical(content);
    ASSERT_TRUE(DesktopWindow::InitGtk());
    configure = [this](EngineOptions& options) { options.contentDir = content; };
    Restart();
    window = std::make_unique<DesktopWindow>(content, 360, 640);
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
      });
      block.AddComponent<Button>([this](Button& b) {
        b.size = {300, 150};
        b.clickList.push_back(Delegate<void()>::Bind(this, [this] { ++taps; }));
      });
      web = &scene.CreateObject("Web").AddComponent<WebView>();
    });
    Frame();
  }

  void TearDown() override {
    if (!window) return;
    Restart();
    window.reset();
    fs::remove_all(root);
  }

  void Frame() {
    Frames(1);
    window->AfterFrame();
  }
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
      Frame();
      g_usleep(10 * 1000);
    }
    return done();
  }

  using Picture = ScreenshotPicture;
  Picture Screenshot() {
    fs::path file = root / "shot.png";
    std::string error;
    EXPECT_TRUE(window->SaveScreenshot(file, error)) << error;
    return Picture::Load(file);
  }
  Vector2 PixelOf(Vector2 units) { return window->frame().ToPixels(units); }

  fs::path root, content;
  std::unique_ptr<DesktopWindow> window;
  WebView* web = nullptr;
  int taps = 0;
};

TEST_F(DesktopWindowTest, TheScreenshotShowsTheWidgetsAndThenThePage) {
  Picture menu = Screenshot();
  ASSERT_EQ(menu.width, 360);
  ASSERT_EQ(menu.height, 640);
  uint32_t background = menu.At(20, 20);
  // The coin label's area holds text: pixels other than the background.
  Vector2 labelCorner = PixelOf({240, 1775}), labelEnd = PixelOf({840, 1625});
  int inked = 0;
  for (double y = labelCorner.y; y < labelEnd.y; ++y)
    for (double x = labelCorner.x; x < labelEnd.x; ++x) inked += menu.At(x, y) != background;
  EXPECT_GT(inked, 50);
  Vector2 block = PixelOf({540, 300});
  EXPECT_EQ(menu.At(block.x, block.y), 0xffff0000u);

  web->Load(web->AssetUrl("game/index.html"));
  web->Show(false, WebViewEdge::None, 0.4f);
  WebKitWebView* view = WEBKIT_WEB_VIEW(GtkWidgetOf(web->backend()));
  ASSERT_TRUE(RunUntil([&] {
    const char* title = webkit_web_view_get_title(view);
    return title && std::string(title) == "painted";
  }));
  for (int i = 0; i < 10; ++i) Frame();  // the title comes before the frame reaches the window
  Picture page = Screenshot();
  EXPECT_EQ(page.At(180, 320), 0xff0000ffu);
}

TEST_F(DesktopWindowTest, AShownAdCoversTheWindowUntilClosedOrCountedDown) {
  std::vector<std::string> printed;
  Transcript::SetSink([&](std::string_view line) { printed.emplace_back(line); });
  SimulatedAdNetwork& ads = SimulatedAdNetwork::Install(engine());
  EXPECT_TRUE(ads.viewer());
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
  EXPECT_EQ(covered.At(20, 600), 0xff202a44u);
  Vector2 block = PixelOf({540, 300});
  EXPECT_EQ(covered.At(block.x, block.y), 0xff202a44u) << "the ad hides the app";
  window->CloseAd();
  Frame();
  Frame();
  EXPECT_FALSE(window->adShown());
  EXPECT_FALSE(rewarded()) << "closed early";
  EXPECT_THAT(printed, ::testing::Contains("[ads] rewarded closed"));
  EXPECT_EQ(Screenshot().At(block.x, block.y), 0xffff0000u);

  show();
  Seconds(DesktopWindow::kAdSeconds - 1.5);
  Frame();
  EXPECT_EQ(window->adSecondsLeft(), 2);
  Seconds(2);
  Frame();
  Frame();
  EXPECT_FALSE(window->adShown());
  EXPECT_TRUE(rewarded()) << "watched to the end";
  Transcript::SetSink(nullptr);
}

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
  window->PointerMoved({block.x + 40, block.y});
  window->PointerUp({block.x + 40, block.y});
  Frame();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace minihub
