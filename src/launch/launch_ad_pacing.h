// LaunchAdPacing: a new player's first games start without an interstitial.
//
//   Game scene: LaunchAdPacing {countLaunch: true}     counts each game played
//   Menu scene: LaunchAdPacing {freeLaunches: 2}       until two were played, no launch asks
//                                                      for an interstitial
//
// The count lives in the store under kLaunchCountKey and stops at freeLaunches (nothing is
// written after that). While it is below freeLaunches, the menu's component turns off `useAD` of
// every OpenScene in the scene when the scene starts, so the menu's launches that
// would ask for a paced interstitial do not; from then on they ask as their settings say, and the
// ads facade's own cooldown (timeBetweenIntBanner) spaces them.
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class LaunchAdPacing : public Component {
 public:
  static constexpr const char* kLaunchCountKey = "GamesLaunched";

  int32_t freeLaunches = 2;
  bool countLaunch = false;

  void OnCreated() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<LaunchAdPacing>& t) {
    t.Field("freeLaunches", &LaunchAdPacing::freeLaunches)
        .Field("countLaunch", &LaunchAdPacing::countLaunch);
  }
};

}  // namespace minihub
