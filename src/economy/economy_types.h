// The economy's enumerations and the per-item data table that the menu configures its items from.
//
//   LockItemDataScriptable table = ...;            // a data asset under content/data/
//   LockItemData data = table.GetDataByIndex(2);   // out of range: a warning and the first record
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/assets/video_clip.h"
#include "platform/engine/fields.h"

namespace minihub {

// How a LockItem is unlocked.
enum class TypeOfLock : int32_t { Simple = 0, Shop = 1, LevelRached = 2, VIP = 3 };

// What a time-based reward pays and which reward dialog it opens.
enum class TypeOfReward : int32_t {
  Free = 0,
  Video = 1,
  Bonus_Coin = 2,
  Bonus_Crystal = 3,
  VipPoint = 4
};

// The currency a currency-priced lock item asks for. Only coins have a balance.
enum class CurrencyType : int32_t { Money = 0, Crystals = 1 };

// The lock kind of a data table record and of the menu's level/video locks.
enum class LockType : int32_t { Free = 0, VideoCount = 1, LevelReached = 2, Currency = 3 };

template <>
struct EnumNames<TypeOfLock> {
  static constexpr std::pair<TypeOfLock, const char*> values[] = {
      {TypeOfLock::Simple, "Simple"},
      {TypeOfLock::Shop, "Shop"},
      {TypeOfLock::LevelRached, "LevelRached"},
      {TypeOfLock::VIP, "VIP"}};
};

template <>
struct EnumNames<TypeOfReward> {
  static constexpr std::pair<TypeOfReward, const char*> values[] = {
      {TypeOfReward::Free, "Free"},
      {TypeOfReward::Video, "Video"},
      {TypeOfReward::Bonus_Coin, "Bonus_Coin"},
      {TypeOfReward::Bonus_Crystal, "Bonus_Crystal"},
      {TypeOfReward::VipPoint, "VipPoint"}};
};

template <>
struct EnumNames<CurrencyType> {
  static constexpr std::pair<CurrencyType, const char*> values[] = {
      {CurrencyType::Money, "Money"}, {CurrencyType::Crystals, "Crystals"}};
};

template <>
struct EnumNames<LockType> {
  static constexpr std::pair<LockType, const char*> values[] = {
      {LockType::Free, "Free"},
      {LockType::VideoCount, "VideoCount"},
      {LockType::LevelReached, "LevelReached"},
      {LockType::Currency, "Currency"}};
};

// One record of the item data table.
struct LockItemData {
  int32_t index = 0;
  int32_t sortIndex = 100;  // carried along; nothing orders by it
  LockType lockType = LockType::Free;
  int32_t videosToUnlock = 5;
  int32_t lvlToUnlock = 5;
  SpriteRef itemIcon;
  VideoClipRef videoClip;

  static void DescribeFields(FieldTable<LockItemData>& t) {
    t.Field("index", &LockItemData::index)
        .Field("sortIndex", &LockItemData::sortIndex)
        .Field("lockType", &LockItemData::lockType)
        .Field("videosToUnlock", &LockItemData::videosToUnlock)
        .Field("lvlToUnlock", &LockItemData::lvlToUnlock)
        .Field("itemIcon", &LockItemData::itemIcon)
        .Field("videoClip", &LockItemData::videoClip);
  }
};

// The item data table, one record per menu item in menu order.
struct LockItemDataScriptable {
  std::string playerLvlPrefKey = "YourGameLvlPrefKeyName";
  std::string itemPrefix = "GameItem";
  std::vector<LockItemData> lockItems;

  // The record at index; any other index logs a warning and gives the first record (an empty
  // record when the table has none).
  LockItemData GetDataByIndex(int32_t index) const;

  static void DescribeFields(FieldTable<LockItemDataScriptable>& t) {
    t.Field("playerLvlPrefKey", &LockItemDataScriptable::playerLvlPrefKey)
        .Field("itemPrefix", &LockItemDataScriptable::itemPrefix)
        .Field("lockItems", &LockItemDataScriptable::lockItems);
  }
};

}  // namespace minihub
