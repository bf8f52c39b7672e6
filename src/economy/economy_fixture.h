// Test support: a menu-like scene with the analytics gateway, the economy controller with its
// balance label and dialogs, and lock items in categories.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/mediation_ads_provider.h"
#include "economy/custom_currency_li.h"
#include "economy/custom_video_count_li.h"
#include "economy/rewarded_video_controller.h"
#include "platform/engine/scene.h"
#include "platform/media/audio_mixer.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/testing/engine_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "services/analytics.h"

namespace minihub {

struct ItemShape {
  TypeOfLock type = TypeOfLock::Shop;
  bool lockOnStart = true;
  int32_t price = 100;
  int32_t startCountAds = 1;
  std::string category = "Skins";
  bool countLabel = true;
  // The refined lock items: a video-count item gets "VideosBox/Videos"; a currency item gets
  // the icon path "cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon", "Vip" and "Popup".
  enum Kind { Base, VideoCount, Currency } kind = Base;
  int32_t videosToUnlock = 5;
  CurrencyType currency = CurrencyType::Money;
  bool analyticsOnlyADS = false;
};

class EconomyTest : public EngineTest {
 protected:
  using Setup = std::function<void(RewardedVideoController&)>;

  // Item objects are "Items/<category index>_<entry index>", each with "Lock", "PriceBox/Price",
  // "CountBox/Count" and "Icon" children.
  void Build(const std::vector<std::vector<ItemShape>>& categories, const Setup& setup = nullptr) {
    if (withAds) {
      network = &SimulatedAdNetwork::Install(engine());
      network->SetInitDelay(0.1);
      network->SetLoadLatency(0.1);
    }
    BuildScene([&](Scene& s) {
      s.CreateObject("Analytics").AddComponent<Analytics>();
      if (withAds) {
        SceneObject& ads = s.CreateObject("Ads");
        auto& facade = ads.AddComponent<AdsManager>([](AdsManager& m) {
          m.SetKeys("banner-unit", "interstitial-unit", "rewarded-unit", "");
        });
        ads.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) {
          p.mediationSdkKey = "test-key";
          p.adsManager = facade;
        });
      }
      SceneObject& canvas = s.CreateObject("Canvas");
      Label& coins = s.CreateObject("Coins", &canvas).AddComponent<Label>();
      SceneObject& shopDialog = s.CreateObject("ShopDialog", &canvas);
      SceneObject& noMoney = s.CreateObject("NoMoneyDialog", &canvas);
      SceneObject& simpleDialog = s.CreateObject("SimpleDialog", &canvas);
      for (SceneObject* dialog : {&shopDialog, &noMoney, &simpleDialog}) dialog->SetActive(false);
      SceneObject& multiplierBox = s.CreateObject("MultiplierBox", &canvas);
      Label& multiplier = s.CreateObject("Multiplier", &multiplierBox).AddComponent<Label>();
      Label& reward = s.CreateObject("Reward", &canvas).AddComponent<Label>();
      Label& rewardFree = s.CreateObject("RewardFree", &canvas).AddComponent<Label>();

      auto& rvc = s.CreateObject("Economy").AddComponent<RewardedVideoController>();
      rvc.currencyLabel = coins;
      rvc.multiplierLabel = multiplier;
      rvc.rewardAmountLabel = reward;
      rvc.rewardAmountLabelFree = rewardFree;
      rvc.shopLockDialogUI = shopDialog;
      rvc.noMoneyDialogUI = noMoney;
      rvc.simpleLockDialogUI = simpleDialog;
      SceneObject& root = s.CreateObject("Items");
      for (size_t i = 0; i < categories.size(); i++) {
        ListOfList category;
        category.name = "category" + std::to_string(i);
        for (size_t j = 0; j < categories[i].size(); j++) {
          LockItem& item =
              MakeItem(s, root, std::to_string(i) + "_" + std::to_string(j), categories[i][j]);
          ListItem entry;
          entry.lockItem = item;
          category.listItems.push_back(entry);
        }
        rvc.lockItems.push_back(category);
      }
      if (addToScene) addToScene(s, rvc);
      if (setup) setup(rvc);
    });
  }

  static LockItem& MakeItem(Scene& s, SceneObject& parent, const std::string& name,
                            const ItemShape& shape) {
    SceneObject& object = s.CreateObject(name, &parent);
    SceneObject& lock = s.CreateObject("Lock", &object);
    SceneObject& priceBox = s.CreateObject("PriceBox", &object);
    Label& price = s.CreateObject("Price", &priceBox).AddComponent<Label>();
    SceneObject& countBox = s.CreateObject("CountBox", &object);
    Label& count = s.CreateObject("Count", &countBox).AddComponent<Label>();
    Image& icon = s.CreateObject("Icon", &object).AddComponent<Image>();
    auto base = [&](LockItem& item) {
      item.typeLock = shape.type;
      item.lockOnStart = shape.lockOnStart;
      item.price = shape.price;
      item.startCountAds = shape.startCountAds;
      item.categoryName = shape.category;
      item.localLockUI = lock;
      item.priceLabel = price;
      if (shape.countLabel) item.currentCountAdsLabelUI = count;
      item.iconTypeLock = icon;
    };
    switch (shape.kind) {
      case ItemShape::VideoCount: {
        SceneObject& box = s.CreateObject("VideosBox", &object);
        Label& videos = s.CreateObject("Videos", &box).AddComponent<Label>();
        return object.AddComponent<CustomVideoCountLI>([&](CustomVideoCountLI& item) {
          base(item);
          item.videosToUnlock = shape.videosToUnlock;
          item.videosLeftLabel = videos;
        });
      }
      case ItemShape::Currency: {
        SceneObject& lockUI = s.CreateObject("cc_LockUI", &object);
        SceneObject& container = s.CreateObject("cc_CurrencyContainer", &lockUI);
        s.CreateObject("cc_CurrencyIcon", &container).AddComponent<Image>();
        SceneObject& vip = s.CreateObject("Vip", &object);
        SceneObject& popup = s.CreateObject("Popup", &object);
        return object.AddComponent<CustomCurrencyLI>([&](CustomCurrencyLI& item) {
          base(item);
          item.currencyType = shape.currency;
          item.analyticsOnlyADS = shape.analyticsOnlyADS;
          item.vipIcon = vip;
          item.poppupButton = popup;
        });
      }
      case ItemShape::Base:
        break;
    }
    return object.AddComponent<LockItem>(base);
  }

  // Adds more objects to the scene that Build makes, after the controller and items.
  std::function<void(Scene&, RewardedVideoController&)> addToScene;

  // The controller's clips, named after themselves.
  static void WithSounds(RewardedVideoController& c) {
    c.successSound = MakeAudioClip("success", 0.5f);
    c.denySound = MakeAudioClip("deny", 0.5f);
    c.addRewardSound = MakeAudioClip("add_reward", 0.5f);
    c.spentMoneySound = MakeAudioClip("spent_money", 0.5f);
    c.openWindowSound = MakeAudioClip("open_window", 0.5f);
  }
  // Every clip played so far, by name.
  static std::vector<std::string> Played() {
    std::vector<std::string> clips;
    for (const PlayedSound& s : AudioMixer::Current().headless().played()) clips.push_back(s.clip);
    return clips;
  }

  // With withAds set, Build adds the ads facade and provider over the simulated network; the
  // first video is ready half a second in. A shown video is watched to the reward unless an
  // ending is queued on the network first.
  bool withAds = false;
  SimulatedAdNetwork* network = nullptr;
  void AdsReady() { Seconds(0.5); }
  // Every report of a requested video has arrived.
  void VideoPlays() { Seconds(0.5); }

  // A new process on an empty store, for tables of cases.
  void FreshInstall() {
    Restart();
    store.DeleteAll();
  }

  RewardedVideoController& rvc() { return *RewardedVideoController::Instance; }
  LockItem& item(const std::string& name) {
    return *engine().scenes().current().Find("Items/" + name)->GetComponent<LockItem>();
  }
  SceneObject& object(const std::string& path) { return *engine().scenes().current().Find(path); }
  Label& label(const std::string& path) { return *object(path).GetComponent<Label>(); }
  SimulatedAnalyticsSdk& sdk() { return SimulatedAnalyticsSdk::Install(engine()); }
};

}  // namespace minihub
