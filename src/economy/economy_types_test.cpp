/*
 * Checks the item data table and the plain economy records without a scene, except for the last
 * test, which loads the shipped table through the engine's asset database. The lookup tests build
 * a small table in memory and read both the record returned and the warnings captured. The reading
 * tests parse literal JSON through the field descriptions, so a renamed field or enumerator shows
 * up here.
 */
#include "economy/economy_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/list_of_list.h"
#include "platform/assets/asset_database.h"
#include "platform/engine/log.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

LockItemDataScriptable TableOfThree() {
  LockItemDataScriptable table;
  for (int i = 0; i < 3; i++) {
    LockItemData data;
    // Numbers start at 10 so that a record cannot be confused with its position: position 2 holds
    // index 12.
    data.index = 10 + i;
    table.lockItems.push_back(data);
  }
  return table;
}

TEST(LockItemDataScriptableTest, GetDataByIndexFallsBackToTheFirstRecord) {
  const LockItemDataScriptable table = TableOfThree();
  struct Case {
    int32_t index;
    int32_t expectedRecord;
    bool warns;
  };
  // With three records the valid positions are 0 to 2, so -1 and 3 are the nearest misses on
  // either side and both give record 10.
  for (Case c : {Case{-1, 10, true}, Case{3, 10, true}, Case{2, 12, false}, Case{0, 10, false}}) {
    // A new capture for each case keeps an earlier case's warning out of the next check.
    LogCapture log;
    EXPECT_EQ(table.GetDataByIndex(c.index).index, c.expectedRecord) << c.index;
    if (c.warns)
      EXPECT_THAT(log.Texts(LogLevel::Warning),
                  ElementsAre("GetDataByIndex. Index out of range! " + std::to_string(c.index)));
    else
      EXPECT_THAT(log.Texts(), IsEmpty());
  }
}

TEST(LockItemDataScriptableTest, EmptyTableGivesAnEmptyRecordWithAWarning) {
  LockItemDataScriptable empty;
  LogCapture log;
  // Position 0 is out of range here too, so the range warning comes first and the empty-table
  // warning second.
  LockItemData data = empty.GetDataByIndex(0);
  EXPECT_EQ(data.index, 0);
  EXPECT_EQ(data.sortIndex, 100);
  EXPECT_THAT(
      log.Texts(LogLevel::Warning),
      ElementsAre("GetDataByIndex. Index out of range! 0",
                  "GetDataByIndex. The item table has no records; an empty record is used."));
}

TEST(EconomyRecordsTest, Defaults) {
  ListItem entry;
  EXPECT_TRUE(entry.useMultiplier);
  EXPECT_EQ(entry.multiplier, 0);
  EXPECT_EQ(entry.price, 0);
  LockItemData data;
  EXPECT_EQ(data.sortIndex, 100);
  EXPECT_EQ(data.videosToUnlock, 5);
  EXPECT_EQ(data.lvlToUnlock, 5);
  EXPECT_EQ(data.lockType, LockType::Free);
  LockItemDataScriptable table;
  EXPECT_EQ(table.playerLvlPrefKey, "YourGameLvlPrefKeyName");
  EXPECT_EQ(table.itemPrefix, "GameItem");
  // Pins the numeric value of the last enumerator, which moves if the numbering before it shifts.
  EXPECT_EQ(static_cast<int>(TypeOfLock::VIP), 3);
  EXPECT_EQ(static_cast<int>(TypeOfReward::VipPoint), 4);
  EXPECT_EQ(static_cast<int>(LockType::Currency), 3);
  EXPECT_STREQ(EnumName(TypeOfLock::LevelRached), "LevelRached");
}

TEST(EconomyRecordsTest, TableReadsFromData) {
  LockItemDataScriptable table;
  FieldContext context;
  context.file = "content/data/items.json";
  FieldsOf<LockItemDataScriptable>().Read(
      table,
      Json::parse(R"({"itemPrefix": "Game", "lockItems": [{"index": 4, "lockType": "VideoCount",
                     "videosToUnlock": 3}]})"),
      context);
  // Fields named in the JSON replace the defaults; lvlToUnlock is absent from the record and keeps
  // its 5.
  EXPECT_EQ(table.itemPrefix, "Game");
  ASSERT_EQ(table.lockItems.size(), 1u);
  EXPECT_EQ(table.lockItems[0].lockType, LockType::VideoCount);
  EXPECT_EQ(table.lockItems[0].videosToUnlock, 3);
  EXPECT_EQ(table.lockItems[0].lvlToUnlock, 5);
  // "Gold" is not in EnumNames<LockType>, so reading must throw instead of falling back to Free.
  EXPECT_THROW(FieldsOf<LockItemDataScriptable>().Read(
                   table, Json::parse(R"({"lockItems": [{"lockType": "Gold"}]})"), context),
               ContentError);
}

using ShippedTableTest = EngineTest;

TEST_F(ShippedTableTest, ItemTableLoadsWithIconsAndPreviews) {
  auto table = engine().assets().RequireData<LockItemDataScriptable>("data/lock_items.json");
  ASSERT_EQ(table->lockItems.size(), 3u);
  const LockItemData second = table->GetDataByIndex(1);
  EXPECT_EQ(second.lockType, LockType::VideoCount);
  EXPECT_EQ(second.videosToUnlock, 3);
  EXPECT_EQ(second.lvlToUnlock, 5);
  // Asserted before the dereference below, so a missing icon ends the test instead of crashing it.
  ASSERT_TRUE(second.itemIcon);
  EXPECT_EQ(second.itemIcon->name, "item_icon");
  ASSERT_TRUE(second.videoClip);
  EXPECT_EQ(second.videoClip->path, "videos/preview.y4m");
  EXPECT_THAT(log.Texts(), IsEmpty());
}

}  // namespace
}  // namespace minihub
