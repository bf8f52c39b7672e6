/*
 * Plays a web game on a headless view, lets its page report results, and checks the coins left
 * waiting, the log and the wallet. PlayGame builds the game scene and lets time pass, PageSays
 * delivers one message, and BackToMenu builds the menu whose popup pays the waiting coins. The
 * store outlives both scenes, which is how a reward gets from one to the other. The last test
 * calls GamePayout::Coins directly, without an engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "economy/game_result_payer.h"
#include "economy/game_reward_popup.h"
#include "economy/rewarded_video_controller.h"
#include "platform/engine/scene.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/label.h"
#include "platform/web/headless_web_view.h"
#include "widgets/info_window.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

// A game scene whose web view shows "hop/index.html", paid by a table of one game: 10 coins
// from score 0, 50 from 100, 25 more for a win, at most 1000, believed after 5 s of play.
class GameResultPayerTest : public EngineTest {
 protected:
  GameResultPayerTest() {
    content = temp.Path() / "content";
    fs::create_directories(content / "hop");
    fs::create_directories(content / "other");
    std::ofstream(content / "hop" / "index.html") << "<html></html>";
    std::ofstream(content / "other" / "index.html") << "<html></html>";
    // Made canonical only after the folders exist, because fs::canonical fails on a missing path.
    content = fs::canonical(content);
    // configure has to be set before Restart, which brings the engine up again with this content
    // folder.
    configure = [this](EngineOptions& options) { options.contentDir = content; };
    Restart();
    auto payouts = std::make_shared<GamePayoutTable>();
    // The values follow the member order of GamePayout: name, pages, maxScore, bands, win.
    // minSeconds keeps its default of 5.
    payouts->games.push_back({"Hop Run", {"hop"}, 1000, {{0, 10}, {100, 50}}, 25});
    table = payouts;
    store.SetInt("shopcurrency", 100);
  }

  // The default of 6 seconds is just past the table's minimum of 5, so a test that passes no time
  // gets a result that is old enough.
  void PlayGame(const std::string& page = "hop", double seconds = 6) {
    BuildScene(
        [&](Scene& s) {
          SceneObject& game = s.CreateObject("Game");
          view = &game.AddComponent<WebView>();
          // The fields are filled in by the callback because OnEnabled subscribes only to a view
          // that is already set.
          payer = &game.AddComponent<GameResultPayer>([&](GameResultPayer& p) {
            p.webView = *view;
            p.payouts = table;
          });
        },
        "game");
    view->Load(view->AssetUrl(page + "/index.html"));
    view->Show(false, WebViewEdge::None, 0);
    Seconds(seconds);
  }
  void PageSays(const std::string& text) {
    static_cast<HeadlessWebViewBackend*>(view->backend())->PageSays(text);
    Frames(1);
  }
  int32_t Waiting() { return store.GetInt(GameResultPayer::kPendingCoinsKey, 0); }
  // The menu: the wallet (100 coins to start with) and its message window.
  void BackToMenu() {
    BuildScene(
        [&](Scene& s) {
          s.CreateObject("Economy").AddComponent<RewardedVideoController>();
          SceneObject& panel = s.CreateObject("Info");
          // The label is a child of the panel, so a test can reach the window through the label's
          // parent and see whether it is open.
          message = &s.CreateObject("Message", &panel).AddComponent<Label>();
          s.CreateObject("Controllers").AddComponent<InfoWindow>([&](InfoWindow& w) {
            w.infoWindow = panel;
            w.messageLabel = *message;
          });
          s.CreateObject("Rewards").AddComponent<GameRewardPopup>();
        },
        "menu");
    Frames(2);
  }

  TempDir temp{"payer"};
  fs::path content;
  std::shared_ptr<const GamePayoutTable> table;
  // These point into the scene built last and own nothing. PlayGame sets view and payer anew, and
  // BackToMenu sets message.
  WebView* view = nullptr;
  GameResultPayer* payer = nullptr;
  Label* message = nullptr;
};

TEST_F(GameResultPayerTest, AResultIsPaidOnceIntoTheWalletBackInTheMenu) {
  PlayGame();
  PageSays(R"({"type":"result","score":120,"won":true})");
  // Score 120 reaches the band at 100 for 50 coins, and the win adds 25.
  EXPECT_EQ(Waiting(), 75);
  EXPECT_EQ(store.GetString(GameResultPayer::kPendingGameKey), "Hop Run");
  EXPECT_TRUE(log.Contains("GameResultPayer: Hop Run pays 75 coins for score 120, won"));
  PageSays(R"({"type":"result","score":120,"won":true})");
  EXPECT_TRUE(log.Contains(
      "GameResultPayer: refused a result from hop (this game has paid its result already)"));
  EXPECT_EQ(Waiting(), 75);

  BackToMenu();
  // The wallet started with 100 coins, and 75 were waiting.
  EXPECT_EQ(store.GetInt("shopcurrency"), 175);
  EXPECT_FALSE(store.HasKey(GameResultPayer::kPendingCoinsKey));
  EXPECT_FALSE(store.HasKey(GameResultPayer::kPendingGameKey));
  EXPECT_EQ(message->text, "Hop Run paid you 75 coins!");
  EXPECT_TRUE(message->object().parent()->activeSelf());

  // The next game pays again; a menu with nothing waiting pays nothing.
  PlayGame();
  // A new scene has a new payer with paid still false. Score 3 reaches only the band at 0, so 10
  // coins take the wallet from 175 to 185.
  PageSays(R"({"type":"result","score":3,"won":false})");
  BackToMenu();
  EXPECT_EQ(store.GetInt("shopcurrency"), 185);
  // The first menu deleted the waiting keys, so building another one must not pay the same 10
  // coins again.
  BackToMenu();
  EXPECT_EQ(store.GetInt("shopcurrency"), 185);
}

TEST_F(GameResultPayerTest, ForgedResultsAreRefusedAndPayNothing) {
  struct Case {
    std::string page, text;
    double seconds;
    // The text expected in brackets at the end of the warning.
    std::string why;
  } cases[] = {
      {"hop", R"({"type":"result","score":-1,"won":false})", 6,
       "the score is not a whole number of 0 or more"},
      {"hop", R"({"type":"result","score":12.5,"won":false})", 6,
       "the score is not a whole number of 0 or more"},
      {"hop", R"({"type":"result","score":"900","won":false})", 6,
       "the score is not a whole number of 0 or more"},
      {"hop", R"({"type":"result","score":10})", 6, "won is not true or false"},
      {"hop", R"({"type":"result","score":10,"won":1})", 6, "won is not true or false"},
      {"hop", R"({"type":"result","score":1001,"won":false})", 6,
       "score 1001 is above the game's best of 1000"},
      {"hop", R"({"type":"result","score":99999999999,"won":false})", 6,
       "score 99999999999 is above the game's best of 1000"},
      {"hop", R"({"type":"result","score":10,"won":false})", 2,
       "it came after 2.0 s of play, before 5.0 s"},
      {"other", R"({"type":"result","score":10,"won":false})", 6,
       "the payout table does not pay for this page"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh scene, so neither played time nor a payment carries over from the
    // case before.
    PlayGame(c.page, c.seconds);
    // Cleared after the scene is built, so that the warning found below must come from this
    // message.
    log.Clear();
    PageSays(c.text);
    EXPECT_TRUE(
        log.Contains("GameResultPayer: refused a result from " + c.page + " (" + c.why + ")"))
        << c.text << "\n"
        << testing::PrintToString(log.Texts());
    EXPECT_EQ(Waiting(), 0) << c.text;
  }
}

TEST_F(GameResultPayerTest, TimeHeldForAnAdIsNotPlay) {
  PlayGame("hop", 0);
  view->SetPagePaused(true);
  Seconds(30);
  view->SetPagePaused(false);
  // Only these 3 seconds count, not the 30 on hold, so the first report comes too early.
  Seconds(3);
  PageSays(R"({"type":"result","score":10,"won":false})");
  EXPECT_EQ(Waiting(), 0);
  // Now 5.5 seconds have been played. The earlier refusal did not use up the payment, so the same
  // message pays the 10 coins of the lowest band.
  Seconds(2.5);
  PageSays(R"({"type":"result","score":10,"won":false})");
  EXPECT_EQ(Waiting(), 10);
}

TEST(GamePayoutTest, TheHighestBandReachedPays) {
  // The bands are out of order on purpose, since Coins must not depend on sorting.
  GamePayout game{"g", {}, 100, {{50, 7}, {0, 1}, {20, 3}}, 5};
  EXPECT_EQ(game.Coins(0, false), 1);
  EXPECT_EQ(game.Coins(49, false), 3);
  // Exactly 50 already reaches the top band: 7 coins plus 5 for the win.
  EXPECT_EQ(game.Coins(50, true), 12);
  GamePayout fromTen{"g", {}, 100, {{10, 4}}, 0};
  EXPECT_EQ(fromTen.Coins(9, false), 0);
}

}  // namespace
}  // namespace minihub
