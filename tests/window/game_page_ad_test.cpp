// A web game in the window's WebKit view while an ad covers it: the ad network says an ad is
// on screen, WebGameAdPause holds the view's page, and the games' own kit stops its game until
// the ad has closed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "launch/web_game_ad_pause.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/web/gtk/gtk_web_view.h"
#include "platform/web/gtk/webkit_test_setup.h"
#include "platform/web/web_view.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnit = "interstitial-unit";

class GtkWebViewUnderAnAdTest : public EngineTest {
 protected:
  void SetUp() override {
    if (!PrepareWebKitTest()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_TRUE(gtk_init_check());
    const char* source = std::getenv("MINIHUB_CONTENT");
    ASSERT_NE(source, nullptr);
    content = temp.Path() / "content";
    fs::create_directories(content / "webgames");
    fs::create_directories(content / "game");
    fs::copy_file(fs::path(source) / "webgames" / "kit.js", content / "webgames" / "kit.js");
    // A game that counts the frames it runs.
    std::ofstream(content / "game" / "index.html") << R"(<html><body>
<script src="../webgames/kit.js"></script>
<script>
window.rounds = 0;
Kit.run({init() {}, layout() {}, draw() {}, frame() { window.rounds++; }});
</script></body></html>)";
    content = fs::canonical(content);
    configure = [this](EngineOptions& options) { options.contentDir = content; };
    Restart();

    window = gtk_window_new();
    GtkWidget* overlay = gtk_overlay_new();
    gtk_window_set_child(GTK_WINDOW(window), overlay);
    gtk_window_set_default_size(GTK_WINDOW(window), 360, 640);
    gtk_window_present(GTK_WINDOW(window));
    platform = std::make_shared<GtkWebViewPlatform>(GTK_OVERLAY(overlay));
    engine().services().Provide<WebViewPlatform>(platform);
    network = &SimulatedAdNetwork::Install(engine());
    network->SetViewer(true);  // a shown ad stays up until it is ended, as the window's does
    BuildScene([this](Scene& scene) {
      SceneObject& web = scene.CreateObject("Web");
      view = &web.AddComponent<WebView>();
      web.AddComponent<WebGameAdPause>().webView = *view;
    });
    Frames(1);
  }

  void TearDown() override {
    if (!window) return;
    Restart();  // destroys the view's widget
    platform.reset();
    gtk_window_destroy(GTK_WINDOW(window));
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // Runs the GTK loop and engine frames until `done` holds; false if it never does.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 3000; ++i) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      Frames(1);
      if (done()) return true;
      g_usleep(10 * 1000);
    }
    return false;
  }

  // What a script evaluates to in the page, as text.
  std::string PageValue(const char* script) {
    struct Result {
      bool done = false;
      std::string text;
    } result;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(GtkWidgetOf(view->backend())), script, -1, nullptr, nullptr, nullptr,
        [](GObject* object, GAsyncResult* async, gpointer data) {
          auto* r = static_cast<Result*>(data);
          if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object),
                                                                           async, nullptr)) {
            char* text = jsc_value_to_string(value);
            r->text = text ? text : "";
            g_free(text);
            g_object_unref(value);
          }
          r->done = true;
        },
        &result);
    EXPECT_TRUE(RunUntil([&] { return result.done; }));
    return result.text;
  }
  std::string Paused() { return PageValue("String(window.minihub && minihub.isPaused())"); }
  int Rounds() { return std::atoi(PageValue("String(window.rounds || 0)").c_str()); }

  TempDir temp{"game-page-ad"};
  fs::path content;
  GtkWidget* window = nullptr;
  std::shared_ptr<GtkWebViewPlatform> platform;
  SimulatedAdNetwork* network = nullptr;
  WebView* view = nullptr;
};

TEST_F(GtkWebViewUnderAnAdTest, PauseAndResumeReachThePageWhileAnAdIsShown) {
  view->Show(false, WebViewEdge::None, 0);  // a hidden page gets no animation frames
  view->Load(view->AssetUrl("game/index.html"));
  ASSERT_TRUE(RunUntil([&] { return Paused() == "false" && Rounds() > 0; }))
      << "with no ad up the host lets the game run";

  network->InitializeSdk();
  ASSERT_TRUE(RunUntil([&] { return network->IsInitialized(); }));
  network->LoadInterstitial(kUnit);
  ASSERT_TRUE(RunUntil([&] { return network->IsInterstitialReady(kUnit); }));
  network->ShowInterstitial(kUnit);
  ASSERT_TRUE(RunUntil([&] { return Paused() == "true"; })) << "the ad holds the game";
  int held = Rounds();
  int settle = 0;
  RunUntil([&] { return ++settle == 30; });
  EXPECT_EQ(Rounds(), held) << "a held game runs no frame";
  EXPECT_TRUE(network->IsAdOnScreen());

  ASSERT_TRUE(network->EndShownAd(AdEnding::Closed));
  ASSERT_TRUE(RunUntil([&] { return Paused() == "false"; })) << "the closed ad lets it go on";
  EXPECT_TRUE(RunUntil([&] { return Rounds() > held; }));
}

}  // namespace
}  // namespace minihub
