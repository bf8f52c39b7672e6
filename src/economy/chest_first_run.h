// ChestFirstRun: a chest's wait starts once, on the player's first menu, and runs on from there.
//
//   Menu scene: ChestFirstRun {chests: ["Chests/FreeChest", "Chests/VideoChest"],
//                              readyAtFirstStart: ["Chests/FreeChest"]}
//
// A TimeBasedItem stores its claim time only when it pays, so one never claimed would start its
// wait anew at every menu. When its scene starts, this component gives each chest of `chests`
// that has no stored claim time one: now (its wait starts), or one wait ago for the chests of
// `readyAtFirstStart` (they are ready at once); the chest then reads it again. Chests that have a
// claim time, stored by a payout or by an earlier run, are left as they are.
#pragma once

#include <vector>

#include "economy/time_based_item.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class ChestFirstRun : public Component {
 public:
  std::vector<Ref<TimeBasedItem>> chests;
  std::vector<Ref<TimeBasedItem>> readyAtFirstStart;

  void OnSceneStart() override;

  static void DescribeFields(FieldTable<ChestFirstRun>& t) {
    t.Field("chests", &ChestFirstRun::chests)
        .Field("readyAtFirstStart", &ChestFirstRun::readyAtFirstStart);
  }
};

// ChestWaitHint: a tap on a waiting chest says when it will be ready ("Ready in 9 min") in a
// small bubble over it, for `showSeconds` of real time; the chest itself plays its deny sound.
// Bound before TimeBasedItem.ShowUserDialog in the chest's click list: the tap that opens a
// ready chest must not read the wait that the opening has just started.
class ChestWaitHint : public Component {
 public:
  Ref<TimeBasedItem> chest;
  Ref<SceneObject> hint;  // the bubble, hidden until a tap
  Ref<Label> hintLabel;
  float showSeconds = 2;

  void Tell();
  // "Ready in 45 s", "Ready in 9 min", "Ready in 2 h 5 min" (rounded up).
  static std::string ReadyText(double secondsLeft);

  void OnCreated() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<ChestWaitHint>& t) {
    t.Field("chest", &ChestWaitHint::chest)
        .Field("hint", &ChestWaitHint::hint)
        .Field("hintLabel", &ChestWaitHint::hintLabel)
        .Field("showSeconds", &ChestWaitHint::showSeconds);
  }

 private:
  double hideAt_ = -1;
};

}  // namespace minihub
