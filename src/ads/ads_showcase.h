// AdsShowcase: the buttons of the ads scene (content/scenes/ads.json), a tour of the facade for
// designers and testers rather than app logic. Its click-list operations ask the facade for a
// rewarded video or an interstitial; the rewards paid so far show on a label.
//
//   "clickList": [{"target": "Showcase", "component": "AdsShowcase", "method": "WatchVideo"}]
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/label.h"

namespace minihub {

class AdsShowcase : public Component {
 public:
  Ref<Label> rewardsLabel;
  int32_t rewards = 0;

  // A rewarded video, when one is ready; its end report pays one reward.
  void WatchVideo();
  // An interstitial at once, past the pacing.
  void ShowInterstitial();

  void OnSceneStart() override { Show(); }

  static void DescribeFields(FieldTable<AdsShowcase>& t) {
    t.Field("rewardsLabel", &AdsShowcase::rewardsLabel).Field("rewards", &AdsShowcase::rewards);
  }

 private:
  void Rewarded();
  void Show();
};

}  // namespace minihub
