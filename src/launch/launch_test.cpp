/*
 * Runs the launch components on a content folder in a temporary directory, with recorded ads,
 * simulated analytics and headless pages, and checks what they leave behind: store keys,
 * addresses, log and transcript lines. LaunchTest makes the folder and registers a menu and a game
 * scene; the scene builders refill its raw pointers, so those point into the scene built last. The
 * other two fixtures extend it with a GameManager scene and with the runner commands. Page loads,
 * page messages and back presses take effect as frames run, so the tests call Frames() before
 * looking at them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ads/ads_manager.h"
#include "ads/i_ads.h"
#include "launch/back_button_handler.h"
#include "launch/game_manager.h"
#include "launch/load_scene_game.h"
#include "launch/open_local_url.h"
#include "launch/open_scene.h"
#include "platform/assets/scene_file.h"
#include "platform/engine/scene.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/session/session_commands.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/web/back_button.h"
#include "platform/web/headless_web_view.h"
#include "platform/web/web_view.h"
#include "services/analytics.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The store key that carries a launch's parameter to the game scene. Tests write it directly to
// stand in for a launch, and check whether the scene has taken it.
constexpr const char* kKey = "SceneParameter";

// A provider that records what the facade asks of it.
class RecordingAds : public IAds {
 public:
  std::vector<std::string> calls;
  // Hands this provider to the facade; the launch test calls it by hand before it opens a launch.
  void InitAds() override { AdsManager::InitAds(*this); }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  void ShowRewarded(RewardCallback) override { calls.push_back("ShowRewarded"); }
  void DisableAds() override {}
  bool IsRewardedAvailable() override { return false; }
};

// A content folder of its own: the default page folder, one item's folder, and a link "out"
// to a folder beside the content (outside it). The scene "menu" holds the ads (surviving) and
// a launch of item 3; "game" is a web-game scene.
class LaunchTest : public EngineTest {
 protected:
  LaunchTest() {
    root = temp.Path();
    fs::create_directories(root / "content" / "local_www2");
    fs::create_directories(root / "content" / "GameItem3");
    fs::create_directories(root / "outside");
    for (const char* page : {"local_www2/index.html", "GameItem3/index.html"})
      std::ofstream(root / "content" / page) << "<html></html>";
    std::ofstream(root / "outside" / "index.html") << "secret";
    fs::create_directory_symlink(root / "outside", root / "content" / "out");
    // Addresses are compared as text, so links in the temporary path are resolved once here and
    // the expected and actual addresses agree.
    content = fs::canonical(root / "content");
    // The order matters: the content folder goes into configure, Restart() starts an engine with
    // it, and the scenes are then registered on that engine.
    configure = [this](EngineOptions& options) { options.contentDir = content; };
    Restart();
    RegisterScenes();
  }

  void RegisterScenes() {
    engine().scenes().Register("menu", [this](Scene& s) {
      // Reassigned each time the menu is built, as the component of the menu before it went with
      // its scene.
      launch = &s.CreateObject("Item3").AddComponent<OpenScene>([](OpenScene& o) {
        o.sceneName = "game";
        o.sceneParameter = "GameItem3";
        o.useAD = true;
      });
      // On a later visit to the menu, provider still points at the first recorder, so its calls
      // list spans both visits.
      if (AdsManager::Instance) return;  // the first menu's ads survive
      SceneObject& ads = s.CreateObject("Ads");
      ads.AddComponent<AdsManager>([](AdsManager& m) {
        m.dntDestroyOnLoad = true;
        m.timeBetweenIntBanner = 60;
      });
      provider = &ads.AddComponent<RecordingAds>();
      ads.AddComponent<Analytics>([](Analytics& a) { a.dntDestroyOnLoad = true; });
    });
    // loadOnStart is read when the scene is built, so a test can change it up to its
    // LoadScene("game").
    engine().scenes().Register("game", [this](Scene& s) { BuildGame(s, loadOnStart); });
  }
  void BuildGame(Scene& s, bool onStart) {
    // The view comes first because the loader's initialiser dereferences web.
    web = &s.CreateObject("WebView").AddComponent<WebView>();
    loader = &s.CreateObject("Loader").AddComponent<OpenLocalURL>([&](OpenLocalURL& o) {
      o.loadOnStart = onStart;
      o.webView = *web;
    });
  }
  // The address expected for a file of the content folder. Nothing is escaped, so it suits plain
  // names such as "GameItem3/index.html".
  std::string Page(const std::string& relative) {
    return "file://" + (content / relative).string();
  }
  std::vector<std::string> Events() {
    // Install() also gives access to the SDK already in place: events sent before this call are in
    // its list.
    return SimulatedAnalyticsSdk::Install(engine()).EventTexts();
  }

  TempDir temp{"launch"};
  fs::path root, content;
  bool loadOnStart = true;
  RecordingAds* provider = nullptr;
  OpenScene* launch = nullptr;
  WebView* web = nullptr;
  OpenLocalURL* loader = nullptr;
};

// Follows one launch from end to end: the event and the ad calls, the key written by the menu and
// taken by the game scene, then the page itself.
TEST_F(LaunchTest, ALaunchCarriesTheItemsParameterToItsPageInTheGameScene) {
  engine().scenes().LoadScene("menu");
  provider->InitAds();
  Frames(1);
  launch->Open();  // between frames the game scene replaces the menu at once
  EXPECT_THAT(Events(), ElementsAre("Play_GameItem3"));
  EXPECT_THAT(provider->calls, ElementsAre("HideBanner", "ShowInterstitial"));
  EXPECT_EQ(engine().scenes().current().name(), "game");
  EXPECT_FALSE(store.HasKey(kKey));
  // The folder is chosen while the scene loads; the page needs the frames below to finish.
  EXPECT_EQ(loader->pathToIndex, "GameItem3");
  EXPECT_TRUE(log.Contains("SceneParameterLoaded: GameItem3"));

  Frames(2);
  EXPECT_EQ(web->url(), Page("GameItem3/index.html"));
  EXPECT_EQ(web->status(), 200);
  EXPECT_TRUE(web->isShowing());

  // Back in the menu and launching again within the cooldown: no second interstitial.
  engine().scenes().LoadScene("menu");
  // launch is the new menu's component here. The cooldown is 60 and a few frames have passed, so
  // the banner is hidden again but no interstitial follows.
  launch->Open();
  EXPECT_THAT(provider->calls, ElementsAre("HideBanner", "ShowInterstitial", "HideBanner"));
}

TEST_F(LaunchTest, WithoutAStoredParameterTheDefaultFolderLoads) {
  store.SetString(kKey, "GameItem3");
  engine().scenes().LoadScene("game");
  EXPECT_EQ(loader->pathToIndex, "GameItem3");
  // A second game scene without a new launch finds no key.
  engine().scenes().LoadScene("game");
  // loader is now the second scene's component, which keeps its default folder because the first
  // scene deleted the key.
  EXPECT_EQ(loader->pathToIndex, "local_www2");
  Frames(2);
  EXPECT_EQ(web->url(), Page("local_www2/index.html"));
  EXPECT_EQ(web->status(), 200);
}

TEST_F(LaunchTest, OnlyALaunchWithAParameterStoresAndReportsIt) {
  // The rows share one store and run in order, so the stored column is cumulative: rows two and
  // three still expect "GameItem5" from row one.
  struct Case {
    bool useSceneParameter;
    std::string parameter, stored;
    std::vector<std::string> events;
  } cases[] = {
      {true, "GameItem5", "GameItem5", {"Play_GameItem5"}},
      {false, "GameItem6", "GameItem5", {}},  // an earlier parameter stays in place
      {true, "", "GameItem5", {}},
      {true, "GameItem7", "GameItem7", {"Play_GameItem7"}},
  };
  engine().scenes().LoadScene("menu");
  for (const Case& c : cases) {
    // Cleared in each round, so that a row sees just the events of its own launch.
    SimulatedAnalyticsSdk::Install(engine()).ClearEvents();
    launch->useSceneParameter = c.useSceneParameter;
    launch->sceneParameter = c.parameter;
    // Opening the menu again keeps the game scene out of it, whose loader would delete the key
    // before the check. The reload also replaces launch, so its settings are made anew in each
    // round.
    launch->sceneName = "menu";
    launch->Open();
    EXPECT_EQ(store.GetString(kKey), c.stored) << c.parameter;
    EXPECT_EQ(Events(), c.events) << c.parameter;
  }
}

// Separates taking the parameter from loading its page: the key is gone once the scene has loaded,
// while the address stays empty through three frames.
TEST_F(LaunchTest, WithoutLoadOnStartTheParameterIsTakenButNothingLoadsUntilAsked) {
  loadOnStart = false;
  store.SetString(kKey, "GameItem3");
  engine().scenes().LoadScene("game");
  EXPECT_FALSE(store.HasKey(kKey));
  Frames(3);
  EXPECT_EQ(web->url(), "");
  loader->LoadLocalUrl();
  Frames(1);
  EXPECT_EQ(web->url(), Page("GameItem3/index.html"));
  // LoadLocalUrl() on its own leaves the view hidden, whereas with loadOnStart the view ends up
  // shown.
  EXPECT_FALSE(web->isShowing());
}

// A stored parameter is outside input: only a plain folder name inside the assets folder is
// taken. Every case deletes the key; a refused one leaves pathToIndex at its setting.
TEST_F(LaunchTest, AStoredParameterMustNameAFolderInsideTheAssetsFolder) {
  // The row with a zero character gives its length, 9 + 1 + 14 = 24, as a plain literal would end
  // at the zero. The shown column is the escaped form: a backslash is doubled, control characters
  // become \x00 or \x0a, and 300 letters are cut to 80 and "...".
  struct Case {
    std::string stored;
    bool taken;
    std::string shown;  // how the warning names a refused one
  } cases[] = {
      {"GameItem3", true, ""},
      {"Game Item 9", true, ""},  // a missing folder is a 404, not a way out
      {"..", false, ".."},
      {".", false, "."},
      {"", false, ""},
      {"../outside", false, "../outside"},
      {"/etc", false, "/etc"},
      {"GameItem3/../../outside", false, "GameItem3/../../outside"},
      {"a\\..\\..", false, "a\\\\..\\\\.."},
      {"%2e%2e", false, "%2e%2e"},
      {"..%2foutside", false, "..%2foutside"},
      {std::string("GameItem3\0/../../outside", 24), false, "GameItem3\\x00/../../outside"},
      {"GameItem3\n", false, "GameItem3\\x0a"},
      {"out", false, "out"},  // a link that leads out of the folder
      {std::string(300, 'a'), false, std::string(80, 'a') + "..."},
  };
  // No page has to load here: pathToIndex tells the decision as soon as the scene is there.
  loadOnStart = false;
  for (const Case& c : cases) {
    // Cleared in each round, so that the count of one warning below belongs to this row.
    log.Clear();
    store.SetString(kKey, c.stored);
    engine().scenes().LoadScene("game");
    EXPECT_FALSE(store.HasKey(kKey)) << c.stored;
    EXPECT_EQ(loader->pathToIndex, c.taken ? c.stored : "local_www2") << c.stored;
    if (c.taken) {
      EXPECT_TRUE(log.Contains("SceneParameterLoaded: " + c.stored)) << c.stored;
    } else {
      std::vector<std::string> warnings = log.Texts(LogLevel::Warning);
      // ASSERT and not EXPECT, because the next check reads warnings[0], which an empty list does
      // not have.
      ASSERT_EQ(warnings.size(), 1u) << c.stored;
      // Compared as a prefix up to the opening bracket, which leaves the wording of the reason
      // free.
      EXPECT_TRUE(warnings[0].starts_with("OpenLocalURL: refused the stored scene parameter \"" +
                                          c.shown + "\" ("))
          << warnings[0];
      EXPECT_FALSE(log.Contains("SceneParameterLoaded: " + c.stored));
    }
  }
  // A key of another type is no folder name either.
  store.SetInt(kKey, 3);
  engine().scenes().LoadScene("game");
  EXPECT_FALSE(store.HasKey(kKey));
  EXPECT_EQ(loader->pathToIndex, "local_www2");
}

// loadOnStart is true here, so the refusal is followed through to a finished page of the default
// folder.
TEST_F(LaunchTest, ARefusedParameterStillLoadsTheDefaultPage) {
  store.SetString(kKey, "../outside");
  engine().scenes().LoadScene("game");
  Frames(2);
  EXPECT_EQ(web->url(), Page("local_www2/index.html"));
  EXPECT_EQ(web->status(), 200);
}

// A scene with one GameManager wired to a view and three panels. Tests call Build() themselves,
// which lets them prepare files before the scene exists.
class GameManagerTest : public LaunchTest {
 protected:
  void Build() {
    BuildScene([this](Scene& s) {
      web = &s.CreateObject("WebView").AddComponent<WebView>();
      game = &s.CreateObject("Game");
      select = &s.CreateObject("Select");
      frame = &s.CreateObject("Frame");
      manager = &s.CreateObject("Manager").AddComponent<GameManager>([this](GameManager& m) {
        m.webView = *web;
        m.gamePanel = *game;
        m.selectPanel = *select;
        m.webViewUIFrame = *frame;
      });
    });
  }
  // Empties the whole log, not just its info lines, so each call returns what was logged since the
  // last one and a later Contains() finds nothing older.
  std::vector<std::string> Infos() {
    std::vector<std::string> infos = log.Texts(LogLevel::Info);
    log.Clear();
    return infos;
  }
  GameManager* manager = nullptr;
  SceneObject *game = nullptr, *select = nullptr, *frame = nullptr;
};

TEST_F(GameManagerTest, PanelsAndTheViewsTransparencyFollowTheControls) {
  Build();
  EXPECT_EQ(GameManager::Instance.get(), manager);
  // Instance is set as soon as the scene is built; the background and the back button are looked
  // at after a frame, once the scene has started.
  Frames(1);
  EXPECT_EQ(web->backgroundColor(), (Color{0, 0, 0, 1}));
  EXPECT_FALSE(web->backButtonEnabled());

  manager->CloseGamePanel();
  EXPECT_TRUE(select->activeSelf());
  EXPECT_FALSE(game->activeSelf());
  EXPECT_FALSE(frame->activeSelf());
  EXPECT_EQ(web->alpha(), 0);

  // The toggle acts on exactly 0 and 1. A view at 0.5 keeps its alpha and nothing is logged.
  struct Case {
    float alpha, after;
    std::vector<std::string> logged;
  } alphas[] = {{0, 1, {"webView.Alpha = 1"}}, {1, 0, {"webView.Alpha = 0"}}, {0.5f, 0.5f, {}}};
  for (const Case& c : alphas) {
    web->SetAlpha(c.alpha);
    log.Clear();
    manager->ToggleAlpha();
    EXPECT_EQ(web->alpha(), c.after) << c.alpha;
    EXPECT_EQ(Infos(), c.logged) << c.alpha;
  }

  // Shown first, so that the two toggles hide and then show it. The last Infos() of the loop has
  // emptied the log, which leaves just their two lines.
  web->Show(false, WebViewEdge::None, 0);
  manager->ToggleVisibility();
  EXPECT_FALSE(web->isShowing());
  manager->ToggleVisibility();
  EXPECT_TRUE(web->isShowing());
  EXPECT_THAT(Infos(), ElementsAre("webView.Hide", "webView.Show"));
}

TEST_F(GameManagerTest, OnlyPagesAfterTheFirstOpenTheGamePanel) {
  Build();
  // The manager does not connect itself to the view, so the test subscribes both notifications.
  web->OnPageFinished.Subscribe(
      Delegate<void(WebView&, int, std::string)>::Of<&GameManager::ShowWebView>(*manager));
  web->OnPageStarted.Subscribe(
      Delegate<void(WebView&, std::string)>::Of<&GameManager::PageStarted>(*manager));
  // Starts with the game panel inactive and the view at alpha 0; otherwise the checks at the end
  // would hold without the panel ever being opened.
  manager->CloseGamePanel();
  Frames(1);
  log.Clear();
  web->Load(web->AssetUrl("local_www2/index.html"));
  Frames(1);
  EXPECT_THAT(Infos(), ElementsAre("PageStarted " + Page("local_www2/index.html"),
                                   "isInit false! Initialize WebView!"));
  EXPECT_FALSE(game->activeSelf());
  // The reload is the second finished page. The first one set isInit, so this one opens the panel
  // and brings alpha back to 1.
  manager->ReloadPage();
  Frames(1);
  EXPECT_THAT(Infos(), ElementsAre("PageStarted " + Page("local_www2/index.html"), "isInit true!"));
  EXPECT_TRUE(game->activeSelf());
  EXPECT_EQ(web->alpha(), 1);
}

TEST_F(GameManagerTest, ActivatingTheViewLoadsShowsAndLogsAcrossTwoFrameEnds) {
  // ActivateWebView() loads from local_www, which the fixture does not make; its own default
  // folder is local_www2.
  fs::create_directories(content / "local_www");
  std::ofstream(content / "local_www" / "index.html") << "<html></html>";
  Build();
  // The task runs at once up to its first wait, so the address is set before a frame has passed.
  // The view is shown after the first frame and the "CloseGamePanel" line comes with the second.
  manager->StartTask(manager->ActivateWebView());
  EXPECT_EQ(web->url(), Page("local_www/index.html"));
  EXPECT_FALSE(web->isShowing());
  Frames(1);
  EXPECT_TRUE(web->isShowing());
  EXPECT_FALSE(log.Contains("CloseGamePanel"));
  Frames(1);
  EXPECT_TRUE(log.Contains("CloseGamePanel"));
}

TEST_F(LaunchTest, TheLoadingSceneKeepsFramesRunningAndIsReplacedByItsLevel) {
  engine().scenes().Register("loading", [](Scene& s) {
    s.CreateObject("Loader").AddComponent<LoadSceneGame>(
        [](LoadSceneGame& l) { l.levelName = "game"; });
  });
  engine().scenes().LoadScene("loading");
  int framesInLoading = 0;
  // Bounded to ten frames, so a load that does not finish fails the check below and does not hang
  // the test.
  for (int i = 0; i < 10 && engine().scenes().current().name() == "loading"; ++i) {
    Frames(1);
    framesInLoading++;
  }
  EXPECT_EQ(engine().scenes().current().name(), "game");
  EXPECT_GE(framesInLoading, 2) << "a frame before the load starts, one or more while it runs";
  Frames(2);
  // web was filled by the game scene's builder, which ran during the loop above.
  EXPECT_EQ(web->status(), 200);
}

TEST_F(LaunchTest, TheLoadingSceneLoadsASceneFileInTheBackgroundOrStaysWhenItCannot) {
  fs::create_directories(content / "scenes");
  std::ofstream(content / "scenes" / "level.json")
      << R"({"objects": [{"name": "Level", "components": [{"type": "WebView"}]}]})";
  // Cut off in the middle of its JSON, so the file exists but does not parse; the level "missing"
  // has no file at all.
  std::ofstream(content / "scenes" / "broken.json") << R"({"objects": [)";
  SceneFiles::Install(engine().scenes(), content / "scenes");
  for (std::string level : {"level", "broken", "missing"}) {
    log.Clear();
    // level is captured by value because the registered builder is kept beyond this statement. The
    // inner lambda can use references, since it is passed to a call inside the builder.
    engine().scenes().Register("loading", [level](Scene& s) {
      s.CreateObject("Loader").AddComponent<LoadSceneGame>(
          [&](LoadSceneGame& l) { l.levelName = level; });
    });
    engine().scenes().LoadScene("loading");
    Frames(5);
    bool loaded = level == "level";
    EXPECT_EQ(engine().scenes().current().name(), loaded ? "level" : "loading") << level;
    // A failed load leaves one error in the log and the loading scene in place.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), loaded ? 0u : 1u) << level;
  }
}

TEST_F(LaunchTest, TheBackButtonGoesBackAPageFirstThenToTheScenesHandler) {
  engine().scenes().Register("back", [this](Scene& s) {
    web = &s.CreateObject("WebView").AddComponent<WebView>();
    SceneObject& menu = s.CreateObject("ToMenu");
    menu.AddComponent<OpenScene>([](OpenScene& o) {
      o.sceneName = "menu";
      // Without this the way back could overwrite the stored parameter, which the test checks is
      // still "GameItem3" in the menu.
      o.useSceneParameter = false;
    });
    menu.AddComponent<BackButtonHandler>();
  });
  engine().scenes().LoadScene("back");
  auto& handler = *engine().scenes().FindObject("ToMenu")->GetComponent<BackButtonHandler>();
  auto& toMenu = *engine().scenes().FindObject("ToMenu")->GetComponent<OpenScene>();
  // Added after the load because the delegate needs the OpenScene object that the scene has made.
  handler.onBack.push_back(Delegate<void()>::Of<&OpenScene::Open>(toMenu));
  store.SetString(kKey, "GameItem3");
  // Two loads leave one page to go back to: the first press returns to local_www2, the second
  // finds no earlier page and reaches the handler.
  web->Load(web->AssetUrl("local_www2/index.html"));
  web->Load(web->AssetUrl("GameItem3/index.html"));
  web->Show(false, WebViewEdge::None, 0);
  Frames(1);

  std::vector<BackButton::Receiver> receivers;
  auto press = [&] {
    // A press is delivered in the next frame, so the helper runs one before it returns; the
    // callback notes who took the press.
    BackButton::Of(engine()).Press([&](BackButton::Receiver r) { receivers.push_back(r); });
    Frames(1);
  };
  press();
  Frames(1);
  EXPECT_EQ(engine().scenes().current().name(), "back");
  EXPECT_EQ(web->url(), Page("local_www2/index.html"));
  press();  // no page left to go back to
  EXPECT_EQ(engine().scenes().current().name(), "menu");
  EXPECT_EQ(store.GetString(kKey), "GameItem3") << "the way back leaves the parameter alone";
  press();  // the menu has no handler
  EXPECT_THAT(receivers, ElementsAre(BackButton::Receiver::WebView, BackButton::Receiver::App,
                                     BackButton::Receiver::Nobody));
}

// A game's own "Menu" button: its page's "menu" message does what the back key does, but only
// from the view the handler names, and not while the game is held under an ad or hidden.
TEST_F(LaunchTest, ThePagesMenuMessageIsABackPressWhileTheGameIsOnScreen) {
  WebView* other = nullptr;
  // Registered under the same name as the fixture's game scene and used in its place, with a
  // second view the handler does not name.
  engine().scenes().Register("game", [this, &other](Scene& s) {
    web = &s.CreateObject("WebView").AddComponent<WebView>();
    other = &s.CreateObject("Other").AddComponent<WebView>();
    SceneObject& menu = s.CreateObject("ToMenu");
    menu.AddComponent<OpenScene>([](OpenScene& o) {
      o.sceneName = "menu";
      o.useSceneParameter = false;
    });
    // webView is set in the initialiser because OnEnabled reads it once; set later, the page's
    // messages would not be subscribed to until the component is enabled again.
    menu.AddComponent<BackButtonHandler>([this](BackButtonHandler& b) { b.webView = *web; });
  });
  engine().scenes().LoadScene("game");
  auto& handler = *engine().scenes().FindObject("ToMenu")->GetComponent<BackButtonHandler>();
  auto& toMenu = *engine().scenes().FindObject("ToMenu")->GetComponent<OpenScene>();
  // onBack can be filled after the load, unlike webView, because Pressed() reads the list at the
  // time of the press.
  handler.onBack.push_back(Delegate<void()>::Of<&OpenScene::Open>(toMenu));
  for (WebView* view : {web, other}) view->Load(view->AssetUrl("GameItem3/index.html"));
  Frames(1);
  auto says = [&](WebView& view, const std::string& text) {
    static_cast<HeadlessWebViewBackend*>(view.backend())->PageSays(text);
    // Two frames leave room for the message to arrive and for the scene change it may cause; the
    // name returned tells whether the menu was opened.
    Frames(2);
    return engine().scenes().current().name();
  };

  EXPECT_EQ(says(*web, R"({"type":"menu"})"), "game") << "a hidden game's page";
  EXPECT_TRUE(
      log.Contains("BackButtonHandler: refused the page's \"menu\" (the game is not on screen)"));
  // Both views are shown, so the refusals that follow come from the hold, the other view or the
  // message type and not from a hidden view.
  web->Show(false, WebViewEdge::None, 0);
  other->Show(false, WebViewEdge::None, 0);
  web->SetPagePaused(true);
  EXPECT_EQ(says(*web, R"({"type":"menu"})"), "game") << "held under an ad";
  web->SetPagePaused(false);
  EXPECT_EQ(says(*other, R"({"type":"menu"})"), "game") << "another view's page";
  // The type is compared as a whole, so "menus" does not count as "menu".
  EXPECT_EQ(says(*web, R"({"type":"menus"})"), "game");
  // Comes last because it replaces the scene, and web and other go with it.
  EXPECT_EQ(says(*web, R"({"type":"menu"})"), "menu");
}

// Collects the transcript in lines and runs session commands by name, with arguments already
// split.
class LaunchCommandsTest : public LaunchTest {
 protected:
  LaunchCommandsTest() {
    Transcript::SetSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  // The sink captures this fixture and the transcript is shared by the process, so it has to be
  // removed before lines is destroyed.
  ~LaunchCommandsTest() override { Transcript::SetSink(nullptr); }
  void Run(const std::string& name, const std::vector<std::string>& args) {
    const SessionCommands::Command* command = SessionCommands::Instance().Find(name);
    // A failed ASSERT returns from Run() alone, before the null pointer is used; the test that
    // called it goes on.
    ASSERT_NE(command, nullptr) << name;
    command->run(engine(), args);
  }
  std::vector<std::string> lines;
};

TEST_F(LaunchCommandsTest, PageAndWebTellThePageTheStatusAndTheLook) {
  BuildScene([](Scene& s) { s.CreateObject("Canvas"); });
  Run("web", {});
  Run("page", {"GameItem3/index.html"});
  // Issued in the same frame as the page before it, so both command lines are printed first and
  // the two status lines follow in load order. The view then describes the later page, with its
  // 404.
  Run("page", {"nothing/index.html"});
  Frames(1);
  Run("web", {});
  // Every page of a scene goes into one view; the next scene starts without one.
  EXPECT_THAT(lines, ElementsAre("web: there is no web view", "page GameItem3/index.html",
                                 "page nothing/index.html", "page GameItem3/index.html: status 200",
                                 "page nothing/index.html: status 404 (no such file)",
                                 "web Page: nothing/index.html, status 404, shown, alpha 1"));
  // The view goes with the old scene and leaves pageView empty, so `web` finds nothing until the
  // next `page` makes a new view.
  BuildScene([](Scene& s) { s.CreateObject("Canvas"); });
  lines.clear();
  Run("web", {});
  Run("page", {"GameItem3/index.html"});
  Frames(1);
  Run("web", {});
  EXPECT_THAT(lines, ElementsAre("web: there is no web view", "page GameItem3/index.html",
                                 "page GameItem3/index.html: status 200",
                                 "web Page: GameItem3/index.html, status 200, shown, alpha 1"));
}

TEST_F(LaunchCommandsTest, ThePageCommandTakesOnlyPathsInTheContentFolder) {
  BuildScene([](Scene& s) { s.CreateObject("Canvas"); });
  // No argument fails on the argument count; the path that climbs out and the absolute one fail
  // because they get no address in the content folder.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"../outside/index.html"}, {"/etc/passwd"}}) {
    EXPECT_THROW(Run("page", args), SessionError) << (args.empty() ? "" : args[0]);
  }
  Frames(1);
  EXPECT_EQ(engine().scenes().FindObject("Page"), nullptr) << "a refused page leaves no web view";
}

}  // namespace
}  // namespace minihub
