/*
 * Checks how play time turns into levels by running a PlayerLevelManager in small scenes, stepping
 * simulated time, and reading the label, the bar, the store and the analytics events. Build makes
 * a scene from the current fixture settings, so stored values and withAnalytics must be set before
 * it; the manager loads its values when created. The store outlives both Build and Restart, which
 * lets a test pass state from one scene or process to the next. LevelTableFileTest adds a content
 * folder so that tables also go through the JSON loader and its check.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "menu/player_level_manager.h"
#include "platform/engine/scene.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "services/analytics.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::shared_ptr<const PlayerLevelsDataScriptable> Table(std::vector<PlayerLevelData> rows) {
  auto table = std::make_shared<PlayerLevelsDataScriptable>();
  table->lvlDataList = std::move(rows);
  return table;
}

// Levels 1 to 3; level 1 asks 60 seconds, level 2 120, and the top level 30.
std::shared_ptr<const PlayerLevelsDataScriptable> ThreeLevels() {
  return Table({{1, 60}, {2, 120}, {3, 30}});
}

class PlayerLevelTest : public EngineTest {
 protected:
  void Build(bool isGame, std::shared_ptr<const PlayerLevelsDataScriptable> table = ThreeLevels(),
             float autosaveTime = 5) {
    BuildScene([&](Scene& s) {
      if (withAnalytics) s.CreateObject("Analytics").AddComponent<Analytics>();
      SceneObject& hud = s.CreateObject("Hud");
      Label& label = s.CreateObject("Level", &hud).AddComponent<Label>();
      ProgressSlider& slider = s.CreateObject("Bar", &hud).AddComponent<ProgressSlider>();
      s.CreateObject("Levels").AddComponent<PlayerLevelManager>([&](PlayerLevelManager& m) {
        m.isGame = isGame;
        m.lvlLabel = label;
        m.lvlSlider = slider;
        m.lvlsData = table;
        m.autosaveTime = autosaveTime;
      });
    });
  }
  // Looked up on each call, so it follows the scene of the latest Build; a reference kept from an
  // earlier scene must not be used after it.
  PlayerLevelManager& manager() {
    return *engine().scenes().current().Find("Levels")->GetComponent<PlayerLevelManager>();
  }
  std::string label() {
    return engine().scenes().current().Find("Hud/Level")->GetComponent<Label>()->text;
  }
  float bar() {
    return engine().scenes().current().Find("Hud/Bar")->GetComponent<ProgressSlider>()->value();
  }
  // Install hands back the SDK already in use here: events sent before this call are still listed.
  std::vector<std::string> events() {
    return SimulatedAnalyticsSdk::Install(engine()).EventTexts();
  }
  bool withAnalytics = true;
};

TEST(PlayerLevelsTable, LooksUpRowsInListOrderWhateverTheirOrder) {
  // Unsorted, with level 2 twice: the first row of a level wins, a missing level gets the
  // first row, and the top level is the greatest anywhere in the list.
  auto table = Table({{3, 30}, {1, 60}, {2, 120}, {2, 999}, {-4, 7}});
  EXPECT_EQ(table->GetMaxLvl(), 3);
  EXPECT_EQ(table->GetLvlDataByLvl(2).lvlupExp, 120);
  EXPECT_EQ(table->GetLvlDataByLvl(1).lvlupExp, 60);
  EXPECT_EQ(table->GetLvlDataByLvl(5).lvlupExp, 30);
  // The maximum starts from the first row, not from 0, so levels -2 and -5 give -2.
  EXPECT_EQ(Table({{-2, 1}, {-5, 1}})->GetMaxLvl(), -2);
}

TEST_F(PlayerLevelTest, FreshInstallShowsLevelOneAndEarnsOnlyInGameScenes) {
  Build(false);
  EXPECT_EQ(label(), "LVL 1");
  EXPECT_EQ(manager().currentExpToLvlUp, 60);
  Seconds(100);
  EXPECT_EQ(manager().currentExp, 0);
  EXPECT_EQ(label(), "LVL 1");
  // The autosave wrote back what it loaded.
  EXPECT_EQ(store.GetInt("PlayerLvl", -1), 1);
  EXPECT_EQ(store.GetFloat("PlayerExp", -1), 0);

  Build(true);
  Seconds(30);
  EXPECT_NEAR(bar(), 0.5f, 0.01f);
  EXPECT_EQ(label(), "LVL 1");
}

TEST_F(PlayerLevelTest, ReachingTheThresholdRaisesTheLevelAndStoresItAtOnce) {
  Build(true);
  Seconds(59.9);
  EXPECT_EQ(manager().currentLvl, 1);
  Seconds(0.2);
  EXPECT_EQ(manager().currentLvl, 2);
  EXPECT_EQ(label(), "LVL 2");
  EXPECT_EQ(manager().currentExpToLvlUp, 120);
  // Stored by the rise itself, not by a later autosave.
  EXPECT_EQ(store.GetInt("PlayerLvl", 0), 2);
  EXPECT_LT(store.GetFloat("PlayerExp", -1), 0.1f);
  EXPECT_THAT(events(), ElementsAre("Level_Up_2"));
}

TEST_F(PlayerLevelTest, OneLongFrameRaisesExactlyOneLevel) {
  Build(true);
  // One frame of 500 seconds covers level 1's 60 and level 2's 120 together, yet the level is
  // raised at most once a frame.
  Frames(1, 500);
  EXPECT_EQ(manager().currentLvl, 2);
  EXPECT_EQ(manager().currentExp, 0);  // the rest of the hitch is discarded
  EXPECT_EQ(bar(), 0);
}

TEST_F(PlayerLevelTest, TheTopLevelOfTheTableCapsTheLevel) {
  store.SetInt("PlayerLvl", 3);
  Build(true);
  Seconds(100);
  EXPECT_EQ(manager().currentLvl, 3);
  EXPECT_GT(manager().currentExp, 99);  // keeps growing, and is saved unchanged
  // 100 seconds against a threshold of 30 would be over 3; the bar stops at 1.
  EXPECT_EQ(bar(), 1);
  EXPECT_THAT(events(), IsEmpty());

  // A stored level beyond the table: no rise, the first row's threshold.
  store.SetInt("PlayerLvl", 9);
  // The first half left its experience in the store, so it is put back to 0 for the new scene.
  store.SetFloat("PlayerExp", 0);
  Build(true);
  EXPECT_EQ(manager().currentExpToLvlUp, 60);
  Seconds(40);
  EXPECT_EQ(manager().currentLvl, 9);
}

TEST_F(PlayerLevelTest, AThresholdOfZeroRisesOnTheNextGameFrame) {
  Build(true, Table({{1, 0}, {2, 50}}));
  Frames(1);
  EXPECT_EQ(manager().currentLvl, 2);
}

TEST_F(PlayerLevelTest, PausedGameEarnsNothingAndNoAnalyticsStillRises) {
  withAnalytics = false;
  Build(true);
  engine().SetTimeScale(0);
  Seconds(100);
  EXPECT_EQ(manager().currentExp, 0);
  engine().SetTimeScale(1);
  Seconds(61);
  EXPECT_EQ(manager().currentLvl, 2);
}

TEST_F(PlayerLevelTest, TheAutosaveRunsByNameAndPlaySinceItIsLostWithTheScene) {
  Build(true);
  EXPECT_TRUE(manager().IsInvoking("SaveData"));
  Seconds(7);  // saves at 0 and 5
  // Of the 7 seconds 5 are stored; the next save is due at 10, so the last 2 are lost at Restart.
  EXPECT_NEAR(store.GetFloat("PlayerExp", 0), 5, 0.05f);
  Restart();
  Build(false);
  EXPECT_NEAR(manager().currentExp, 5, 0.05f);
  EXPECT_EQ(label(), "LVL 1");
}

TEST_F(PlayerLevelTest, ANonPositiveAutosavePeriodWarnsAndSavesEveryFiveSeconds) {
  // NaN fails every ordered comparison, so a check for period <= 0 would let it through; the
  // manager has to ask whether the period is greater than 0.
  for (float period : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
    Restart();
    // The store survives Restart; without this a round would load the experience saved by the
    // previous one.
    store.DeleteAll();
    log.Clear();
    Build(true, ThreeLevels(), period);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("PlayerLevelManager on Levels: autosaveTime " + FloatText(period) +
                            " is not positive; saving every 5 seconds instead"));
    // At 4 seconds just the save made at once has run, with about 0; at 6 the one due at 5 seconds
    // has run too.
    Seconds(4);
    EXPECT_LT(store.GetFloat("PlayerExp", -1), 0.1f) << period;
    Seconds(2);
    EXPECT_NEAR(store.GetFloat("PlayerExp", -1), 5, 0.05f) << period;
  }
}

// A content folder of one level table per test.
class LevelTableFileTest : public PlayerLevelTest {
 protected:
  LevelTableFileTest() {
    std::filesystem::create_directories(dir / "data");
    // Set before Restart, because the folder reaches the engine through the options it starts
    // with.
    configure = [this](EngineOptions& o) { o.contentDir = dir; };
    Restart();
  }
  std::shared_ptr<const PlayerLevelsDataScriptable> Load(
      const std::string& text, const std::string& path = "data/levels.json") {
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before LoadData reads it.
    std::ofstream(dir / path) << text;
    return engine().assets().LoadData<PlayerLevelsDataScriptable>(path);
  }
  // Declared before dir, whose initial value is taken from it: members are initialized in
  // declaration order.
  TempDir temp{"levels"};
  std::filesystem::path dir = temp.Path();
};

TEST_F(LevelTableFileTest, AnEmptyTableIsRefusedAndTheManagerOnlyShowsTheStoredValues) {
  // A missing lvlDataList leaves the list empty, just like an explicit [], and CheckLoaded refuses
  // both.
  for (const char* text : {R"({"lvlDataList": []})", "{}"}) {
    Restart();
    log.Clear();
    EXPECT_EQ(Load(text), nullptr) << text;
    EXPECT_TRUE(log.Contains(
        "data/levels.json: lvlDataList: the level table has no rows (it needs at least one)"))
        << text;
  }
  store.SetInt("PlayerLvl", 4);
  store.SetFloat("PlayerExp", 20);
  Build(true, nullptr);
  EXPECT_TRUE(log.Contains(
      "PlayerLevelManager on Levels has no level table: it shows the stored level and earns "
      "nothing"));
  Seconds(200);
  EXPECT_EQ(label(), "LVL 4");
  EXPECT_EQ(manager().currentExp, 20);
  EXPECT_EQ(store.GetFloat("PlayerExp", 0), 20);
}

TEST_F(LevelTableFileTest, AWellFormedTableLoadsWithItsRows) {
  auto table = Load(R"({"lvlDataList": [{"level": 2, "lvlupExp": 90}, {"level": 1}]})");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetMaxLvl(), 2);
  // The second row gives no lvlupExp and keeps the struct's default of 100.
  EXPECT_EQ(table->GetLvlDataByLvl(1).lvlupExp, 100);
  EXPECT_EQ(Load(R"({"lvlDataList": [{"level": "two"}]})", "data/bad.json"), nullptr);
  // Column 28 is the opening quote of "two", the value that failed, not the start of its row.
  EXPECT_THAT(log.Texts(LogLevel::Error),
              ElementsAre(::testing::StartsWith(
                  "data/bad.json:1:28: lvlDataList[0].level: expected an integer")));
}

}  // namespace
}  // namespace minihub
