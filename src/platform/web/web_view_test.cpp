/*
 * Drives a WebView through its public calls and checks what comes out: events gathered as text,
 * warnings in the log, and the look and messages that reach a headless backend. The fixture first
 * writes a small content folder to disk and restarts the engine on it, so addresses are judged
 * against real files and a real link. Tests then make a view, act on it and step frames. Stepping
 * matters, because page reports, page messages and completions arrive on a later frame, while
 * margins, alpha and an untimed show or hide can be read back at once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/assets/asset_url.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/web/headless_web_view.h"
#include "platform/web/web_view.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A content folder of its own: local_www/index.html, "a b/index.html", and a link "out" to a
// folder beside it (outside the content).
class WebViewTest : public EngineTest {
 protected:
  // The order matters: the folders must exist before canonical can resolve them, and configure
  // must be set before Restart, which brings the engine up again with this content folder.
  WebViewTest() {
    root = temp.Path();
    content = root / "content";
    fs::create_directories(content / "local_www");
    fs::create_directories(content / "a b");
    fs::create_directories(root / "outside");
    std::ofstream(content / "local_www" / "index.html") << "<html></html>";
    std::ofstream(content / "a b" / "index.html") << "<html></html>";
    std::ofstream(root / "outside" / "secret.html") << "secret";
    // By its text, a path through this link lies inside the content, while the file it reaches
    // does not. Only a check that follows links can refuse it.
    fs::create_directory_symlink(root / "outside", content / "out");
    // Resolves links in the temp path itself, so that addresses the tests build from content are
    // spelled like those made from the resolved folder.
    content = fs::canonical(content);
    configure = [this](EngineOptions& options) { options.contentDir = content; };
    Restart();
  }

  // Subscribes while the scene is still being built, before a page can be asked for, so reports
  // holds the view's events from the first one on.
  WebView& MakeView() {
    BuildScene([this](Scene& scene) {
      view = &scene.CreateObject("Web").AddComponent<WebView>();
      view->OnPageStarted.Subscribe(Delegate<void(WebView&, std::string)>::Bind(
          this, [this](WebView&, std::string url) { reports.push_back("started " + url); }));
      view->OnPageFinished.Subscribe(Delegate<void(WebView&, int, std::string)>::Bind(
          this, [this](WebView&, int status, std::string url) {
            reports.push_back("finished " + std::to_string(status) + " " + url);
          }));
    });
    return *view;
  }
  // The cast is unchecked. It needs a view from MakeView, since a test that builds its own leaves
  // the view member null, and a platform whose backends are headless ones.
  HeadlessWebViewBackend& headless() {
    return *static_cast<HeadlessWebViewBackend*>(view->backend());
  }
  // Joins the text as it is, with no escaping and no check. Callers write a space as %20
  // themselves, and can form addresses that the view must refuse.
  std::string Url(const std::string& relative) { return "file://" + (content / relative).string(); }

  TempDir temp{"web"};
  fs::path root, content;
  WebView* view = nullptr;
  // Events in order of arrival, kept as text so that one comparison covers their order, status and
  // address.
  std::vector<std::string> reports;
};

// A path is judged by where it ends up, not by how it is written:
// "../content/local_www/index.html" leaves the folder, comes back and is accepted. The file need
// not exist, as a page that is not there is reported later, when it loads.
TEST_F(WebViewTest, AssetUrlStaysInsideTheContentFolder) {
  struct Case {
    std::string path, url;  // url relative to the content folder; "" = refused
  } cases[] = {
      {"local_www/index.html", "local_www/index.html"},
      {"a/../local_www/index.html", "local_www/index.html"},
      {"missing/index.html", "missing/index.html"},
      {"a b/index.html", "a%20b/index.html"},
      {"../content/local_www/index.html", "local_www/index.html"},
      {"..", ""},
      {"a/../../x.html", ""},
      {"/etc/passwd", ""},
      {"out/secret.html", ""},
  };
  for (const Case& c : cases) {
    std::string expected = c.url.empty() ? "" : "file://" + content.string() + "/" + c.url;
    EXPECT_EQ(AssetUrl(content, c.path), expected) << c.path;
  }
}

// The address is decoded before it is judged: "/%2e%2e/outside/secret.html" becomes a step up to a
// file that does exist, so its refusal comes from the place and not from absence. Broken escapes
// (%zz, a cut-off %2) and an encoded zero byte are refused too.
TEST_F(WebViewTest, AssetPathOfUrlAcceptsOnlyFilesInsideTheFolder) {
  std::string base = "file://" + content.string();
  struct Case {
    std::string url;
    bool accepted;
  } cases[] = {
      {base + "/local_www/index.html", true},
      {base + "/local_www/index.html?level=2#top", true},
      {base + "/a%20b/index.html", true},
      {"file://localhost" + content.string() + "/local_www/index.html", true},
      {base + "/%2e%2e/outside/secret.html", false},
      {base + "/out/secret.html", false},
      {base + "/local_www/%zz.html", false},
      {base + "/local_www/index.html%00.png", false},
      {base + "/local_www/index.html%2", false},
      {"file:///etc/passwd", false},
      {"https://example.org/index.html", false},
      {"file:relative.html", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AssetPathOfUrl(content, c.url).has_value(), c.accepted) << c.url;
  // The loop only sees that an address was accepted; this checks the path it gives, with %20
  // turned back into a space.
  EXPECT_EQ(*AssetPathOfUrl(content, base + "/a%20b/index.html"), content / "a b" / "index.html");
}

// Two loads in one frame both report, in the order they were asked for. A page that is not there
// still starts, finishes with 404 and stays the view's address.
TEST_F(WebViewTest, PageReportsArriveOnTheNextFrame) {
  WebView& web = MakeView();
  Frames(1);
  std::string page = web.AssetUrl("local_www/index.html");
  std::string missing = web.AssetUrl("nothing/index.html");
  web.Load(page);
  web.Load(missing);
  // Load must not call the handlers from inside itself, so nothing has been heard until a frame
  // runs.
  EXPECT_TRUE(reports.empty());
  Frames(1);
  EXPECT_THAT(reports, ElementsAre("started " + page, "finished 200 " + page, "started " + missing,
                                   "finished 404 " + missing));
  EXPECT_EQ(web.url(), missing);
}

// The view is asked for a page before its build is over. The request has to be kept until then and
// carried out once: a second load would add another entry to the list.
TEST_F(WebViewTest, APageAskedForDuringTheBuildLoadsOnceCreated) {
  std::string page = Url("local_www/index.html");
  BuildScene([&](Scene& scene) {
    WebView& web = scene.CreateObject("Web").AddComponent<WebView>();
    web.OnPageFinished.Subscribe(Delegate<void(WebView&, int, std::string)>::Bind(
        this, [this](WebView&, int status, std::string url) {
          reports.push_back("finished " + std::to_string(status) + " " + url);
        }));
    web.Load(page);
  });
  Frames(1);
  EXPECT_THAT(reports, ElementsAre("finished 200 " + page));
}

TEST_F(WebViewTest, AddressesOutsideTheFolderAreRefusedWithAWarning) {
  WebView& web = MakeView();
  EXPECT_EQ(web.AssetUrl("../outside/secret.html"), "");
  EXPECT_TRUE(
      log.Contains("WebView: refused a path outside the assets folder: ../outside/secret.html"));
  for (std::string url : {Url("out/secret.html"), std::string("file:///etc/passwd"),
                          std::string("https://example.org/"), std::string("")}) {
    web.Load(url);
    EXPECT_TRUE(log.Contains("WebView: refused an address outside the assets folder: " + url))
        << url;
  }
  // Reports come a frame late, so an empty list proves something only after frames have run.
  Frames(2);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(web.url(), "");
}

// The page bridge: what the page says reaches OnPageMessage on a later frame only when it is a
// small JSON object with a type; the pause state goes to the page when it changes and answers
// the page's "hello".
TEST_F(WebViewTest, PageMessagesAreCheckedAndThePauseStateReachesThePage) {
  WebView& web = MakeView();
  std::vector<std::string> heard;
  web.OnPageMessage.Subscribe(Delegate<void(WebView&, WebView::PageMessage)>::Bind(
      this,
      [&heard](WebView&, WebView::PageMessage m) { heard.push_back(m.type + " " + m.json); }));
  web.SetPagePaused(true);  // no page yet: nothing to tell
  EXPECT_TRUE(headless().TakeToPage().empty());
  web.Load(Url("local_www/index.html"));
  Frames(1);

  // A type of 40 characters counts as no type at all, and the length limit applies to the whole
  // text: the last row has a good type but over 2000 bytes.
  struct Case {
    std::string text, refusal;  // refusal "" = heard
  } cases[] = {
      {R"({"type":"result","score":3})", ""},
      {"not json", "not a JSON object"},
      {R"(["type","result"])", "not a JSON object"},
      {R"({"score":3})", "no type"},
      {R"({"type":7})", "no type"},
      {R"({"type":""})", "no type"},
      {R"({"type":")" + std::string(40, 'x') + R"("})", "no type"},
      {R"({"type":"result","pad":")" + std::string(2000, 'x') + R"("})", "longer than 1024 bytes"},
  };
  for (const Case& c : cases) {
    heard.clear();
    // Several rows expect the same refusal, so a warning left over from the row before would let
    // the next one pass unchecked.
    log.Clear();
    headless().PageSays(c.text);
    EXPECT_TRUE(heard.empty()) << "heard only on a later frame";
    Frames(1);
    if (c.refusal.empty()) {
      EXPECT_THAT(heard, ElementsAre("result " + c.text));
    } else {
      EXPECT_TRUE(heard.empty()) << c.text;
      EXPECT_TRUE(log.Contains("WebView: refused a message from the page (" + c.refusal + ")"))
          << c.text;
    }
  }

  // A page that starts under an ad is told to hold; then to go on, once per change.
  headless().PageSays(R"({"type":"hello"})");
  Frames(1);
  // The pause was set before the load, and this single entry is the answer to "hello": loading the
  // page sent nothing by itself.
  EXPECT_THAT(headless().TakeToPage(), ElementsAre(R"({"type":"pause"})"));
  web.SetPagePaused(false);
  web.SetPagePaused(false);
  headless().PageSays(R"({"type":"hello"})");
  Frames(1);
  // Three calls give two messages: the first change to false sends one, its repeat sends none, and
  // "hello" is answered with the current state even though it has not changed. The earlier pause
  // is gone because TakeToPage empties the list.
  EXPECT_THAT(headless().TakeToPage(), ElementsAre(R"({"type":"resume"})", R"({"type":"resume"})"));
}

TEST_F(WebViewTest, ReloadAndBackButton) {
  WebView& web = MakeView();
  web.Reload();  // nothing loaded yet: nothing to report
  Frames(1);
  EXPECT_TRUE(reports.empty());

  std::string first = Url("local_www/index.html"), second = Url("a%20b/index.html");
  web.Load(first);
  web.Load(second);
  // A reload reports the current page again but adds no step to the history: below, one press of
  // the back button leads straight to the first page.
  web.Reload();
  Frames(1);
  EXPECT_THAT(reports,
              ElementsAre("started " + first, "finished 200 " + first, "started " + second,
                          "finished 200 " + second, "started " + second, "finished 200 " + second));
  reports.clear();

  // There is already a page to go back to, so the refusal comes from the view being hidden. The
  // next check does the same for a shown view whose back button is turned off.
  EXPECT_FALSE(web.PressBackButton()) << "a hidden view leaves the button to the app";
  web.Show(false, WebViewEdge::None, 0.4f);
  web.SetBackButtonEnabled(false);
  EXPECT_FALSE(web.PressBackButton());
  web.SetBackButtonEnabled(true);
  EXPECT_TRUE(web.PressBackButton());
  // Pressed again before a frame has run: the step back takes effect inside the call, although its
  // reports wait for the next frame.
  EXPECT_FALSE(web.PressBackButton()) << "no page before the first";
  Frames(1);
  EXPECT_THAT(reports, ElementsAre("started " + first, "finished 200 " + first));
  EXPECT_EQ(web.url(), first);
}

// Each margin is first held between 0 and 1, then right and bottom give way to left and top: with
// 0.75 on the left, a right margin of 0.5 is cut to 0.25, and with 0.625 at the top, a bottom of
// 0.5 becomes 0.375.
TEST_F(WebViewTest, MarginsAreFractionsOfTheScreenThatLeaveTheViewSomeRoom) {
  WebView& web = MakeView();
  struct Case {
    WebViewMargins asked, kept;
  } cases[] = {
      {{0, 0.1f, 0, 0}, {0, 0.1f, 0, 0}},
      {{-1, 2, 0.25f, 0}, {0, 1, 0.25f, 0}},
      {{0.75f, 0.625f, 0.5f, 0.5f}, {0.75f, 0.625f, 0.25f, 0.375f}},
  };
  for (const Case& c : cases) {
    web.SetMargins(c.asked);
    EXPECT_EQ(web.margins(), c.kept);
    EXPECT_EQ(headless().look().margins, c.kept);
  }
}

TEST_F(WebViewTest, ShowAndHideWithoutTransitionAreImmediate) {
  WebView& web = MakeView();
  Frames(1);
  EXPECT_FALSE(headless().look().visible) << "a view starts hidden";
  int completions = 0;
  EXPECT_TRUE(web.Show(false, WebViewEdge::None, 0.4f, [&] { ++completions; }));
  EXPECT_TRUE(web.isShowing());
  EXPECT_EQ(headless().look(), (WebViewLook{true, 1, {0, 0}, {1, 1, 1, 1}, {}}));
  EXPECT_EQ(completions, 0) << "the completion never runs inside the call";
  // The view is already shown, so the call returns false and its completion is dropped: the count
  // below is 1, not 2.
  EXPECT_FALSE(web.Show(false, WebViewEdge::None, 0.4f, [&] { ++completions; }));
  Frames(1);
  EXPECT_EQ(completions, 1);

  EXPECT_TRUE(web.Hide(false, WebViewEdge::None, 0.4f));
  EXPECT_FALSE(headless().look().visible);
  EXPECT_FALSE(web.Hide(false, WebViewEdge::None, 0.4f));
}

TEST_F(WebViewTest, FadeAndEdgeTransitionsRunOnRealTime) {
  WebView& web = MakeView();
  web.SetAlpha(0.8f);
  Frames(1);
  engine().SetTimeScale(0);  // a paused game still animates its web view
  int shown = 0, hidden = 0;
  web.Show(true, WebViewEdge::Bottom, 1.0f, [&] { ++shown; });
  // Thirty frames are half of the one-second show: opacity is half of the alpha, 0.8 x 0.5 = 0.4,
  // and the view has come from -1 to -0.5, still half below its place. The tolerance of 0.02
  // allows for about one frame, 1/60.
  Frames(30, 1.0 / 60);
  const WebViewLook& look = headless().look();
  EXPECT_TRUE(look.visible);
  EXPECT_NEAR(look.opacity, 0.4f, 0.02f);
  EXPECT_NEAR(look.offset.y, -0.5f, 0.02f);
  EXPECT_EQ(look.offset.x, 0);
  EXPECT_TRUE(web.inTransition());

  // Hiding half-way ends the show (its completion still runs) and slides out to the right.
  web.Hide(false, WebViewEdge::Right, 1.0f, [&] { ++hidden; });
  Frames(15, 1.0 / 60);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 0);
  EXPECT_NEAR(headless().look().offset.x, 0.25f, 0.02f);
  // This hide slides without fading, so opacity goes back to the full alpha of 0.8 rather than
  // staying at the 0.4 the cut-off show had reached.
  EXPECT_FLOAT_EQ(headless().look().opacity, 0.8f);
  Frames(50, 1.0 / 60);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(web.inTransition());
  // With 65 frames run, the one-second hide is over. The offset returns to 0 and the alpha is
  // kept, so the next show starts from a clean look.
  EXPECT_EQ(headless().look(), (WebViewLook{false, 0.8f, {0, 0}, {1, 1, 1, 1}, {}}));
}

// Values outside 0 to 1 are clamped. NaN needs its own care, since comparisons with it are false
// and std::clamp would hand it through; it reads as 0.
TEST_F(WebViewTest, AlphaAndBackgroundReachTheBackend) {
  WebView& web = MakeView();
  struct Case {
    float set, read;
  } cases[] = {{0.5f, 0.5f}, {1, 1}, {0, 0}, {1.5f, 1}, {-2, 0}, {std::nanf(""), 0}};
  for (const Case& c : cases) {
    web.SetAlpha(c.set);
    EXPECT_EQ(web.alpha(), c.read) << c.set;
    EXPECT_EQ(headless().look().opacity, c.read) << c.set;
  }
  web.SetBackgroundColor({0, 0, 0, 1});
  EXPECT_EQ(headless().look().background, (Color{0, 0, 0, 1}));
}

// Both a page report and a show's completion are pending when the object goes. Neither may run
// afterwards, as their handlers would be given a view that no longer exists.
TEST_F(WebViewTest, ReportsForADestroyedViewAreDropped) {
  WebView& web = MakeView();
  int completions = 0;
  web.Load(Url("local_www/index.html"));
  web.Show(false, WebViewEdge::None, 0, [&] { ++completions; });
  Destroy(web.object());
  Frames(2);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(completions, 0);
}

TEST_F(WebViewTest, TheHostsPlatformMakesTheBackend) {
  struct CountingPlatform : HeadlessWebViewPlatform {
    int made = 0;
    std::unique_ptr<WebViewBackend> Create(const fs::path& dir,
                                           WebViewBackend::Reports reports) override {
      ++made;
      return HeadlessWebViewPlatform::Create(dir, std::move(reports));
    }
  };
  auto platform = std::make_shared<CountingPlatform>();
  // Must come before MakeView: the view asks the platform for its backend while it is being built,
  // and one provided later would not be counted.
  engine().services().Provide<WebViewPlatform>(platform);
  WebView& web = MakeView();
  EXPECT_EQ(platform->made, 1);
  web.Load(web.AssetUrl("local_www/index.html"));
  Frames(1);
  // The started and finished reports show that the backend made here is wired to the view, not
  // merely created.
  EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
}  // namespace minihub
