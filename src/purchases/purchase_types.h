// The product table of the store screen: which store products the app sells and what each one
// grants.
//
//   auto table = assets.LoadData<IAPProductTable>("data/iap_products.json");
//   const IAPProduct& pack = table->iapProducts[7];
//   InAppIdName(pack.id);                        // "pack1": the store product identifier
//
// A product's first reward decides its button's amount text and currency icon; a product
// without rewards is not bound to a button.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/fields.h"

namespace minihub {

// A product's store identifier is the name of its value.
enum class InAppId : int32_t {
  noads = 0,
  money50000 = 1,
  money100000 = 2,
  money200000 = 3,
  diamond50 = 4,
  diamond100 = 5,
  diamond200 = 6,
  pack1 = 7,
  pack2 = 8,
  test1 = 9,
  test2 = 10,
  vip = 11
};

// What one reward grants.
enum class InAppType : int32_t {
  Coins = 0,
  Crystals = 1,
  NoAds = 2,
  VideoUnlock = 3,
  VIPUnlock = 4
};

// Declared with the purchase types; nothing reads it.
enum class IAPRewardType : int32_t { NoAds = 0, Coins = 1, Crystals = 2 };

template <>
struct EnumNames<InAppId> {
  static constexpr std::pair<InAppId, const char*> values[] = {
      {InAppId::noads, "noads"},
      {InAppId::money50000, "money50000"},
      {InAppId::money100000, "money100000"},
      {InAppId::money200000, "money200000"},
      {InAppId::diamond50, "diamond50"},
      {InAppId::diamond100, "diamond100"},
      {InAppId::diamond200, "diamond200"},
      {InAppId::pack1, "pack1"},
      {InAppId::pack2, "pack2"},
      {InAppId::test1, "test1"},
      {InAppId::test2, "test2"},
      {InAppId::vip, "vip"}};
};

template <>
struct EnumNames<InAppType> {
  static constexpr std::pair<InAppType, const char*> values[] = {
      {InAppType::Coins, "Coins"},
      {InAppType::Crystals, "Crystals"},
      {InAppType::NoAds, "NoAds"},
      {InAppType::VideoUnlock, "VideoUnlock"},
      {InAppType::VIPUnlock, "VIPUnlock"}};
};

template <>
struct EnumNames<IAPRewardType> {
  static constexpr std::pair<IAPRewardType, const char*> values[] = {
      {IAPRewardType::NoAds, "NoAds"},
      {IAPRewardType::Coins, "Coins"},
      {IAPRewardType::Crystals, "Crystals"}};
};

inline std::string InAppIdName(InAppId id) {
  return EnumName(id);
}

// The bundles: their buttons show a title instead of an amount.
inline bool IsBundle(InAppId id) {
  return id == InAppId::noads || id == InAppId::pack1 || id == InAppId::pack2;
}

struct IAPReward {
  InAppType type = InAppType::Coins;
  // The amount as decimal text for coins and crystals (shown on the button too).
  std::string reward;

  static void DescribeFields(FieldTable<IAPReward>& t) {
    t.Field("type", &IAPReward::type).Field("reward", &IAPReward::reward);
  }
};

struct IAPProduct {
  InAppId id = InAppId::noads;
  std::vector<IAPReward> rewards;  // granted in order
  std::string title;               // shown on a bundle's button
  SpriteRef itemIcon;
  // Descriptive; nothing reads them.
  bool consumable = false;
  bool isPurchased = false;
  int32_t saveAmount = 0;

  static void DescribeFields(FieldTable<IAPProduct>& t) {
    t.Field("id", &IAPProduct::id)
        .Field("rewards", &IAPProduct::rewards)
        .Field("title", &IAPProduct::title)
        .Field("itemIcon", &IAPProduct::itemIcon)
        .Field("consumable", &IAPProduct::consumable)
        .Field("isPurchased", &IAPProduct::isPurchased)
        .Field("saveAmount", &IAPProduct::saveAmount);
  }
};

// The product table as a data asset (content/data), named by the controller's productTable.
struct IAPProductTable {
  std::vector<IAPProduct> iapProducts;

  static void DescribeFields(FieldTable<IAPProductTable>& t) {
    t.Field("iapProducts", &IAPProductTable::iapProducts);
  }
};

}  // namespace minihub
