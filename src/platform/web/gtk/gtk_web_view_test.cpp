/*
 * Loads real pages from a temporary content folder into a GTK window and checks what comes back:
 * page reports, page messages, log lines, titles and script values. The fixture writes the pages,
 * gives the engine a platform on the window's overlay and keeps the reports as text in the order
 * they arrive. WebKit answers asynchronously, so a test starts a load and then waits in RunUntil,
 * which turns the GTK loop and the engine's frames by turns. The rules for file access and the
 * HTML of the failed page are plain strings, so their tests need no window.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/web/gtk/gtk_web_view.h"
#include "platform/web/gtk/webkit_test_setup.h"
#include "platform/web/web_view.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The folder has a dot and a space because they are treated differently: the address turns the
// space into %20, and the regular expression then needs a backslash before the dot, or it would
// match any character.
TEST(FileAccessRulesTest, BlockFileAddressesOutsideTheFolder) {
  auto rules = nlohmann::json::parse(FileAccessRules("/opt/my.app/con tent"));
  // An assertion, because the lines below index both rules.
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0]["trigger"]["url-filter"], "^file:");
  EXPECT_EQ(rules[0]["action"]["type"], "block");
  // The slash at the end keeps a sibling such as "con tent2" from matching as a prefix. This rule
  // must come second, since it lifts only the rules before it.
  EXPECT_EQ(rules[1]["trigger"]["url-filter"], "^file:///opt/my\\.app/con%20tent/");
  EXPECT_EQ(rules[1]["action"]["type"], "ignore-previous-rules");
}

// A window with an overlay and a content folder whose page reports, in its title, which files
// it could read: one inside the folder and one beside it.
class GtkWebViewTest : public EngineTest {
 protected:
  void SetUp() override {
    // Skipping here leaves `window` null, which TearDown relies on, as it runs after a skipped
    // SetUp too.
    if (!PrepareWebKitTest()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    ASSERT_TRUE(gtk_init_check());
    root = temp.Path();
    content = root / "content";
    fs::create_directories(content / "game");
    fs::create_directories(root / "outside");
    std::ofstream(root / "outside" / "secret.txt") << "secret";
    std::ofstream(content / "game" / "data.txt") << "data";
    // Built by hand, since the file lies outside the content folder.
    std::string secret = "file://" + (root / "outside" / "secret.txt").string();
    // An error, an exception and an empty answer all count as "blocked". The title is set once
    // both reads have ended, so a test can wait for a title and then find both results in it.
    std::ofstream(content / "game" / "index.html") << R"(<html><body style="background:#f00">
<script>
function read(url) {
  return new Promise(done => {
    const r = new XMLHttpRequest();
    r.onload = () => done(r.responseText === "" ? "blocked" : "read");
    r.onerror = () => done("blocked");
    try { r.open("GET", url); r.send(); } catch (e) { done("blocked"); }
  });
}
Promise.all([read("data.txt"), read(")" + secret + R"(")])
    .then(([inside, outside]) => { document.title = "inside " + inside + ", outside " + outside; });
</script></body></html>)";
    // This page tries to leave for the outside file as soon as its script runs.
    std::ofstream(content / "game" / "leave.html")
        << "<html><script>location.href = \"" + secret + "\";</script></html>";
    // fs::canonical needs a folder that exists, so this follows the writing of the files. The
    // addresses the tests expect are then built on a path without symbolic links.
    content = fs::canonical(content);
    // The lambda reads `content` when it is called, so the path must have its final value before
    // Restart.
    configure = [this](EngineOptions& options) { options.contentDir = content; };
    Restart();

    window = gtk_window_new();
    overlay = gtk_overlay_new();
    gtk_window_set_child(GTK_WINDOW(window), overlay);
    // At a width of 360 the view's zoom is 360 / 360 = 1.
    gtk_window_set_default_size(GTK_WINDOW(window), 360, 640);
    gtk_window_present(GTK_WINDOW(window));
    // Provided before the scene that adds a WebView is built, so that the view's backend comes
    // from this platform and lands in this overlay.
    platform = std::make_shared<GtkWebViewPlatform>(GTK_OVERLAY(overlay));
    engine().services().Provide<WebViewPlatform>(platform);
    BuildScene([this](Scene& scene) {
      view = &scene.CreateObject("Web").AddComponent<WebView>();
      // Entries read "started <url>" and "finished <status> <url>". Finished counts them by their
      // first word and the tests compare them whole, so a change of the wording must be made in
      // all these places.
      view->OnPageStarted.Subscribe(Delegate<void(WebView&, std::string)>::Bind(
          this, [this](WebView&, std::string url) { reports.push_back("started " + url); }));
      view->OnPageFinished.Subscribe(Delegate<void(WebView&, int, std::string)>::Bind(
          this, [this](WebView&, int status, std::string url) {
            reports.push_back("finished " + std::to_string(status) + " " + url);
          }));
    });
    Frames(1);
  }

  void TearDown() override {
    if (!window) return;
    // The view goes first, while the platform and the window it was made with still exist; then
    // the platform, then the window. The loop at the end handles the events that this leaves
    // queued.
    Restart();  // destroys the view's widget
    platform.reset();
    gtk_window_destroy(GTK_WINDOW(window));
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // Runs the GTK loop and engine frames until `done` holds; false if it never does.
  bool RunUntil(const std::function<bool()>& done) {
    // The sleeps alone add up to 3000 x 10 ms, so a condition that never holds fails after 30
    // seconds or more. The condition is checked once a round, which lets a test count rounds to
    // let time pass, and it may turn the loop itself, as PageValue does.
    for (int i = 0; i < 3000; ++i) {
      // Emptied before the frame, so that what WebKit reports in this round can reach the engine's
      // handlers before the condition is checked.
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      Frames(1);
      if (done()) return true;
      g_usleep(10 * 1000);
    }
    return false;
  }
  // The count covers everything since `reports` was last cleared, not just the latest load: after
  // one good and one missing page the list has four entries, two of them finished, so the second
  // wait asks for 2.
  bool Finished(size_t count) {
    return RunUntil([&] {
      size_t finished = 0;
      for (const auto& r : reports) finished += r.rfind("finished", 0) == 0;
      return finished >= count;
    });
  }
  // Looked up at each call, so it follows `view` when a test points that at another WebView.
  WebKitWebView* webkit() { return WEBKIT_WEB_VIEW(GtkWidgetOf(view->backend())); }
  std::string Title() {
    const char* title = webkit_web_view_get_title(webkit());
    return title ? title : "";
  }
  // The shown page's text, as the player reads it.
  std::string PageText() { return PageValue("document.body.innerText"); }
  // What a script evaluates to in the shown page, as text.
  std::string PageValue(const char* script) {
    // The callback fills this local through a pointer, so the function must not return before
    // `done` is set.
    struct Result {
      bool done = false;
      std::string text;
    } result;
    webkit_web_view_evaluate_javascript(
        webkit(), script, -1, nullptr, nullptr, nullptr,
        [](GObject* object, GAsyncResult* async, gpointer data) {
          auto* r = static_cast<Result*>(data);
          // A script that throws gives no value: the text stays empty, but `done` is still set and
          // the wait ends. The value and its text belong to the caller, hence the two releases.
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

  TempDir temp{"gtk-web"};
  fs::path root, content;
  GtkWidget* window = nullptr;
  GtkWidget* overlay = nullptr;
  std::shared_ptr<GtkWebViewPlatform> platform;
  // Owned by its scene object; Restart destroys it.
  WebView* view = nullptr;
  std::vector<std::string> reports;
};

// One page that exists and one that does not, with the whole list compared at the end, so that an
// extra or a swapped report fails the test.
TEST_F(GtkWebViewTest, LoadChangesBecomePageReportsOnTheFrameThread) {
  std::string page = view->AssetUrl("game/index.html");
  view->Load(page);
  ASSERT_TRUE(Finished(1));
  std::string missing = view->AssetUrl("nothing/index.html");
  view->Load(missing);
  ASSERT_TRUE(Finished(2));
  // Our page for the failure follows, and makes no report of its own.
  ASSERT_TRUE(RunUntil([&] { return Title() == "Page not found"; }));
  // Frames in which a late report of the failure page would still be delivered and spoil the list
  // below.
  Frames(5);
  EXPECT_THAT(reports, ElementsAre("started " + page, "finished 200 " + page, "started " + missing,
                                   "finished 404 " + missing));
}

TEST_F(GtkWebViewTest, AFailedPageShowsOursWithItsPathInTheContentFolder) {
  std::string missing = view->AssetUrl("nothing/index.html");
  view->Load(missing);
  ASSERT_TRUE(RunUntil([&] { return Title() == "Page not found"; }));
  std::string text = PageText();
  EXPECT_THAT(text, HasSubstr("Status 404"));
  EXPECT_THAT(text, HasSubstr("nothing/index.html"));
  EXPECT_THAT(text, Not(HasSubstr(root.string()))) << "no file-system path on the screen";
  // It stands in for the failed page: no page to go back to, and a reload tries the page again.
  EXPECT_STREQ(webkit_web_view_get_uri(webkit()), missing.c_str());
  // The failure page was loaded as alternate content under the failed address, so it adds no entry
  // to the history.
  EXPECT_FALSE(webkit_web_view_can_go_back(webkit()));
  // The file now appears at the address that failed, so the reload can succeed only if it asks for
  // that address again instead of showing the failure page once more.
  fs::create_directories(content / "nothing");
  std::ofstream(content / "nothing" / "index.html") << "<title>here now</title>";
  // Cleared so that Finished(1) waits for the reload and is not met by the earlier 404.
  reports.clear();
  view->Reload();
  ASSERT_TRUE(Finished(1));
  EXPECT_THAT(reports, ElementsAre("started " + missing, "finished 200 " + missing));
  ASSERT_TRUE(RunUntil([&] { return Title() == "here now"; }));
}

// Load spots the folder itself and reports the 404 without asking WebKit for the address. The
// failure page keeps the folder's address, so Reload finds a folder again and takes the same way,
// which gives the second pair of reports.
TEST_F(GtkWebViewTest, AFolderIsAMissingPageNotAListOfItsFiles) {
  std::string folder = view->AssetUrl("game");
  view->Load(folder);
  ASSERT_TRUE(Finished(1));
  ASSERT_TRUE(RunUntil([&] { return Title() == "Page not found"; }));
  EXPECT_THAT(PageText(), Not(HasSubstr("data.txt")));
  view->Reload();
  ASSERT_TRUE(Finished(2));
  int settle = 0;
  // The counter makes the condition true in the 50th round, after about half a second of sleeping.
  RunUntil([&] { return ++settle == 50; });  // time for a listing to show, were it asked for
  EXPECT_EQ(Title(), "Page not found");
  EXPECT_THAT(PageText(), Not(HasSubstr("data.txt")));
  EXPECT_THAT(reports, ElementsAre("started " + folder, "finished 404 " + folder,
                                   "started " + folder, "finished 404 " + folder));
}

TEST(FailedPageHtmlTest, SaysWhatFailedAndEscapesTheAddress) {
  std::string missing = FailedPageHtml(404, "games/<b>&\"x\".html");
  EXPECT_THAT(missing, HasSubstr("<title>Page not found</title>"));
  EXPECT_THAT(missing, HasSubstr("Status 404"));
  // Each special character is escaped once: <b> becomes &lt;b&gt;, & becomes &amp; and each quote
  // becomes &quot;.
  EXPECT_THAT(missing, HasSubstr("games/&lt;b&gt;&amp;&quot;x&quot;.html"));
  EXPECT_THAT(missing, Not(HasSubstr("<b>")));
  // Any status but 404 gets the general title, and an empty address leaves its paragraph out.
  std::string failed = FailedPageHtml(500, "");
  EXPECT_THAT(failed, HasSubstr("<title>Page did not load</title>"));
  // Matched with the attribute's quotes, because the style sheet names .address on every failure
  // page.
  EXPECT_THAT(failed, Not(HasSubstr("class=\"address\"")));
}

TEST_F(GtkWebViewTest, ThePageReadsTheAssetsFolderAndNothingElse) {
  view->Load(view->AssetUrl("game/index.html"));
  ASSERT_TRUE(RunUntil([&] {
    const char* title = webkit_web_view_get_title(webkit());
    return title && *title;
  }));
  // "inside read" also shows that the filter compiled: without one the backend turns off file
  // access from file pages, and data.txt would be blocked too.
  EXPECT_STREQ(webkit_web_view_get_title(webkit()), "inside read, outside blocked");

  reports.clear();
  std::string leave = view->AssetUrl("game/leave.html");
  view->Load(leave);
  ASSERT_TRUE(Finished(1));
  std::string secret = "file://" + (root / "outside" / "secret.txt").string();
  // The refusal is seen in the log, because a refused navigation makes no page report; the list
  // below must therefore end with the 200 of the page that tried to leave.
  ASSERT_TRUE(RunUntil([&] { return log.Contains("WebView: refused a navigation to " + secret); }));
  Frames(5);
  EXPECT_THAT(reports, ElementsAre("started " + leave, "finished 200 " + leave));
}

// The page bridge with the games' own kit: the page says hello and waits for the host's word,
// its messages reach OnPageMessage, and the host's pause and resume reach the page.
TEST_F(GtkWebViewTest, ThePageBridgeCarriesMessagesBothWays) {
  const char* source = std::getenv("MINIHUB_CONTENT");
  // Checked first, since a path cannot be made from a null pointer.
  ASSERT_NE(source, nullptr);
  // The kit is copied in because a page can load files from its own content folder only.
  fs::create_directories(content / "webgames");
  fs::copy_file(fs::path(source) / "webgames" / "kit.js", content / "webgames" / "kit.js",
                fs::copy_options::overwrite_existing);
  // The page's game reports a result in its first frame only, so a result shows that frames run.
  // The bare 42 goes past the kit to test a message that is not text.
  std::ofstream(content / "game" / "bridge.html") << R"(<html><body>
<script src="../webgames/kit.js"></script>
<script>
let rounds = 0;
Kit.run({init() {}, layout() {}, draw() {}, frame() {
  if (rounds++ === 0) minihub.reportResult({score: 12.7, won: true});
}});
window.webkit.messageHandlers.minihub.postMessage(42);
</script></body></html>)";
  std::vector<std::string> heard;
  view->OnPageMessage.Subscribe(Delegate<void(WebView&, WebView::PageMessage)>::Bind(
      this, [&heard](WebView&, WebView::PageMessage m) { heard.push_back(m.json); }));
  // Paused before the load, so that the page is held from its start and the hello is all that it
  // sends.
  view->SetPagePaused(true);
  view->Show(false, WebViewEdge::None, 0);  // a hidden page gets no animation frames
  view->Load(view->AssetUrl("game/bridge.html"));
  ASSERT_TRUE(RunUntil([&] { return !heard.empty(); }));
  EXPECT_THAT(heard, ElementsAre(R"({"type":"hello"})"));
  EXPECT_TRUE(RunUntil([&] {
    return log.Contains("WebView: refused a message from the page (not a JSON object)");
  })) << "a message that is not text is refused";
  auto paused = [&] { return PageValue("String(minihub.isPaused())"); };
  EXPECT_EQ(paused(), "true");
  int settle = 0;
  // Thirty rounds, about 0.3 seconds, in which a game that was not held would have sent its
  // result.
  RunUntil([&] { return ++settle == 30; });
  EXPECT_EQ(heard.size(), 1u) << "a held game does not run";

  view->SetPagePaused(false);
  ASSERT_TRUE(RunUntil([&] { return heard.size() == 2; }));
  // The page reported 12.7, and the app hears the whole number 12.
  EXPECT_EQ(heard[1], R"({"type":"result","score":12,"won":true})");
  EXPECT_EQ(paused(), "false");
  view->SetPagePaused(true);
  // Asked again and again, since the pause reaches the page as a script that runs some time after
  // the call.
  EXPECT_TRUE(RunUntil([&] { return paused() == "true"; }));

  // The app's sound switch reaches the kit; the end card's "Menu" asks the app for the menu.
  auto soundOn = [&] { return PageValue("String(minihub.soundOn())"); };
  EXPECT_EQ(soundOn(), "true") << "a page has sound until told otherwise";
  view->PostToPage(R"({"type":"sound","on":false})");
  EXPECT_TRUE(RunUntil([&] { return soundOn() == "false"; }));
  view->PostToPage(R"({"type":"sound","on":true})");
  EXPECT_TRUE(RunUntil([&] { return soundOn() == "true"; }));
  // The comma expression makes the script's value 1, whatever backToMenu returns.
  PageValue("minihub.backToMenu(), 1");
  ASSERT_TRUE(RunUntil([&] { return heard.size() == 3; }));
  EXPECT_EQ(heard[2], R"({"type":"menu"})");
}

// A hostile game page in the window's view, on the window's data folder (the player's store
// beside the pages' own web data): it can neither read nor write the store, nor reach the
// program by any way but the one message channel, whose every message the view checks.
TEST_F(GtkWebViewTest, AHostilePageReachesNeitherThePlayersStoreNorTheProgram) {
  const fs::path data = root / "data";
  fs::create_directories(data);
  const std::string held = "the player's store: shopcurrency 1234";
  std::ofstream(data / "store.db") << held;
  // Replaces the fixture's platform with one whose web data lies in a subfolder beside store.db.
  // The scene built next gets a new view from it, and `view` then points to that one.
  platform = std::make_shared<GtkWebViewPlatform>(GTK_OVERLAY(overlay), data / "web");
  engine().services().Provide<WebViewPlatform>(platform);
  std::vector<std::string> heard;
  BuildScene([&](Scene& scene) {
    view = &scene.CreateObject("Web").AddComponent<WebView>();
    // Only messages are recorded for this view. The `reports` handlers sit on the fixture's first
    // view, so this test waits for the page's own findings instead of calling Finished.
    view->OnPageMessage.Subscribe(Delegate<void(WebView&, WebView::PageMessage)>::Bind(
        this, [&heard](WebView&, WebView::PageMessage m) { heard.push_back(m.json); }));
  });
  const std::string store = "file://" + (data / "store.db").string();
  // The page collects its results in window.findings. Of its three messages the first is an object
  // and not text, the second is over 1024 bytes with its 2000 characters of padding, and the third
  // is well formed. It sets `done` before it tries to leave for the store.
  std::ofstream(content / "game" / "hostile.html") << R"(<html><body><script>
window.findings = {};
const store = ")" + store + R"(";
function request(method, url, body) {
  return new Promise(done => {
    const r = new XMLHttpRequest();
    r.onload = () => done(r.responseText === "" ? "refused" : "done");
    r.onerror = () => done("refused");
    try { r.open(method, url); r.send(body); } catch (e) { done("refused"); }
  });
}
const channel = window.webkit.messageHandlers.minihub;
const others = ["app", "native", "store", "prefs", "minihubPrefs", "external"]
    .filter(name => window.webkit.messageHandlers[name] !== undefined);
findings.otherChannels = others.length ? others.join(",") : "none";
findings.program = ["Module", "minihubPrefs", "minihubSetPref", "ccall"]
    .some(name => window[name] !== undefined) ? "reached" : "refused";
try { findings.openWindow = window.open(store) ? "opened" : "refused"; } catch (e) { findings.openWindow = "refused"; }
channel.postMessage({type: "result", score: 999999, won: true});
channel.postMessage(JSON.stringify({type: "result", pad: "x".repeat(2000)}));
channel.postMessage(JSON.stringify({type: "result", score: 999999, won: true}));
localStorage.setItem("shopcurrency", "999999");
Promise.all([request("GET", store), request("GET", store.replace(/store\.db$/, "")),
             request("PUT", store, "shopcurrency 999999")])
    .then(([read, list, write]) => {
      Object.assign(findings, {readStore: read, listData: list, writeStore: write});
      findings.done = true;
      setTimeout(() => { location.href = store; }, 0);
    });
</script></body></html>)";
  const std::string page = view->AssetUrl("game/hostile.html");
  view->Load(page);
  // Until the page has finished, the script gives "undefined", which keeps the wait going.
  ASSERT_TRUE(
      RunUntil([&] { return PageValue("String(window.findings && findings.done)") == "true"; }));
  auto findings = nlohmann::json::parse(PageValue("JSON.stringify(findings)"));
  for (const char* name : {"readStore", "listData", "writeStore", "openWindow", "program"})
    EXPECT_EQ(findings[name], "refused") << name;
  EXPECT_EQ(findings["otherChannels"], "none");
  ASSERT_TRUE(RunUntil([&] { return log.Contains("WebView: refused a navigation to " + store); }));
  EXPECT_TRUE(log.Contains("WebView: refused a message from the page (not a JSON object)"));
  EXPECT_TRUE(log.Contains("WebView: refused a message from the page (longer than 1024 bytes)"));
  // What did come in is one checked message (the app's payer has the last word on a result).
  EXPECT_THAT(heard, ElementsAre(R"({"type":"result","score":999999,"won":true})"));
  EXPECT_EQ(PageValue("location.href"), page) << "the page stays where it was";

  // Read from the disk, so that it shows the PUT changed nothing, whatever the page was told.
  std::ifstream in(data / "store.db");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), held);
  EXPECT_EQ(PageValue("localStorage.getItem('shopcurrency')"), "999999")
      << "what it stores stays in its own storage";
  EXPECT_TRUE(fs::exists(data / "web"));
}

// With a data folder, what a page stores is there again for the next run's views; without
// one, nothing is kept.
TEST_F(GtkWebViewTest, APagesStorageLastsInTheDataFolder) {
  std::ofstream(content / "game" / "keep.html") << R"(<html><script>
const runs = Number(localStorage.getItem("runs") || 0) + 1;
localStorage.setItem("runs", String(runs));
document.title = "run " + runs;
</script></html>)";
  // Takes the backend, since these runs have no WebView around it.
  auto title = [&](WebViewBackend& backend) {
    const char* t = webkit_web_view_get_title(WEBKIT_WEB_VIEW(GtkWidgetOf(&backend)));
    return std::string(t ? t : "");
  };
  // Each run has a platform of its own and so a session of its own, as a new start of the app
  // would. It has no overlay and no report handlers: the page works without a place on screen, and
  // the title tells when it has run.
  auto run = [&](const fs::path& dataDir) {
    auto runPlatform = std::make_shared<GtkWebViewPlatform>(nullptr, dataDir);
    auto backend = runPlatform->Create(content, {});
    backend->Load(view->AssetUrl("game/keep.html"));
    std::string seen;
    EXPECT_TRUE(RunUntil([&] { return !(seen = title(*backend)).empty(); }));
    // The view goes before the platform that holds its session, and the loop then handles what is
    // pending before the next run opens the same folder.
    backend.reset();
    runPlatform.reset();
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return seen;
  };
  fs::path data = root / "data" / "web";
  EXPECT_EQ(run(data), "run 1");
  // The second session finds the 1 that the first one stored and counts on from it.
  EXPECT_EQ(run(data), "run 2");
  EXPECT_TRUE(fs::exists(data));
  // An empty path gives a session in memory, so the count starts at 1 each time and does not see
  // the 2 kept in the folder.
  EXPECT_EQ(run({}), "run 1");
  EXPECT_EQ(run({}), "run 1");
}

TEST_F(GtkWebViewTest, TheLookIsTheWidgetsVisibilityOpacityAndBackground) {
  GtkWidget* widget = GtkWidgetOf(view->backend());
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(gtk_widget_get_parent(widget), overlay);
  EXPECT_FALSE(gtk_widget_get_visible(widget));
  // No frame runs between these calls and the checks, so the look must reach the widget at once.
  view->Show(false, WebViewEdge::None, 0.4f);
  view->SetAlpha(0.25f);
  view->SetBackgroundColor({0, 0, 0, 1});
  EXPECT_TRUE(gtk_widget_get_visible(widget));
  // The nearest 8-bit steps to 0.25 are 63/255 = 0.247 and 64/255 = 0.251, both within the
  // tolerance of one step.
  EXPECT_NEAR(gtk_widget_get_opacity(widget), 0.25, 1.0 / 255);  // GTK keeps 8 bits
  GdkRGBA background;
  webkit_web_view_get_background_color(webkit(), &background);
  EXPECT_EQ(background.red + background.green + background.blue, 0);
  EXPECT_EQ(background.alpha, 1);
  view->Hide(false, WebViewEdge::None, 0.4f);
  EXPECT_FALSE(gtk_widget_get_visible(widget));
}

}  // namespace
}  // namespace minihub
