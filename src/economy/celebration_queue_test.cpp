/*
 * Runs the celebration queue and the coin-fly in a small scene, stepping time by hand and reading
 * their state between steps. Celebrations are posted through a static call, so a test can post
 * them before or after Build; the queue, the fly and the widgets exist only once Build has run.
 * Some tests go through the queue and check what pops up and when, while others call Launch
 * directly to look at the flight alone. The expected numbers rest on the fly's default timings:
 * 0.8 s of flight, 0.07 s of stagger and 0.18 s of pop.
 */
#include "economy/celebration_queue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "economy/coin_fly.h"
#include "platform/engine/scene.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/testing/engine_fixture.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/modal_backdrop.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

// A queue with a popup (title label and a fading panel), a coin-fly into a balance icon at the
// top left, a dialog and an ad network.
class CelebrationQueueTest : public EngineTest {
 protected:
  CelebrationQueueTest() : network(SimulatedAdNetwork::Install(engine())) {}

  // The order matters: the fly's setup dereferences balanceIcon, and the queue's setup needs the
  // popup, the title and the fly, so each is made before its user.
  void Build() {
    BuildScene([this](Scene& s) {
      SceneObject& canvas = s.CreateObject("Canvas");
      SceneObject& balance = s.CreateObject("Balance", &canvas);
      balance.transform().localPosition = {100, 1800, 0};
      balanceIcon = balance.AddComponent<Image>([](Image& i) { i.size = {100, 100}; });
      dialog = s.CreateObject("Dialog", &canvas);
      dialog->AddComponent<ModalBackdrop>();
      dialog->SetActive(false);
      SceneObject& root = s.CreateObject("Celebration", &canvas);
      root.transform().localPosition = {540, 1000, 0};
      SceneObject& popup = s.CreateObject("Popup", &root);
      // An alpha other than 1 lets the tests tell a return to the designer's value from a fade to
      // fully opaque.
      panel = popup.AddComponent<Image>([](Image& i) { i.color.a = 0.8f; });
      SceneObject& title = s.CreateObject("Title", &popup);
      SceneObject& flyObject = s.CreateObject("CoinFly", &root);
      fly = flyObject.AddComponent<CoinFly>([this](CoinFly& f) { f.target = *balanceIcon; });
      queue = root.AddComponent<CelebrationQueue>([&](CelebrationQueue& q) {
        q.popup = popup;
        q.titleLabel = title.AddComponent<Label>();
        q.coinFly = *fly;
      });
    });
  }

  // The titles shown, one a frame, over the given seconds.
  std::vector<std::string> ShownOver(double seconds) {
    std::vector<std::string> shown;
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      Frames(1);
      const Celebration* now = queue->Shown();
      // Repeats of the last title are dropped, so two celebrations in a row with the same title
      // would count as one.
      if (now && (shown.empty() || shown.back() != now->title)) shown.push_back(now->title);
    }
    return shown;
  }

  SimulatedAdNetwork& network;
  // These stay empty until Build fills them.
  Ref<Image> balanceIcon, panel;
  Ref<SceneObject> dialog;
  Ref<CoinFly> fly;
  Ref<CelebrationQueue> queue;
};

TEST_F(CelebrationQueueTest, ShowsOneAtATimeInOrderAndFadesInAndOut) {
  Build();
  CelebrationQueue::Celebrate({"Level 2!", "", nullptr, 0});
  CelebrationQueue::Celebrate({"Hop Run unlocked!", "", nullptr, 0});
  Frames(1);
  ASSERT_TRUE(queue->IsShowing());
  EXPECT_TRUE(queue->popup->activeSelf());
  EXPECT_EQ(queue->titleLabel->text, "Level 2!");
  // The celebration on show has already left the pending list, so only the second one is counted.
  EXPECT_EQ(CelebrationQueue::Pending().size(), 1u);
  Seconds(0.1);
  EXPECT_LT(panel->alpha(), 0.8f) << "fading in";
  Seconds(1);
  EXPECT_FLOAT_EQ(panel->alpha(), 0.8f) << "at rest, the designer's alpha";

  // The first title is still up after about 1.1 s, so the list starts with it.
  EXPECT_THAT(ShownOver(5), ElementsAre("Level 2!", "Hop Run unlocked!"));
  EXPECT_FALSE(queue->IsShowing());
  EXPECT_FALSE(queue->popup->activeSelf());
  EXPECT_FLOAT_EQ(panel->alpha(), 0.8f);
}

TEST_F(CelebrationQueueTest, WaitsWhileAnAdIsOnScreenOrADialogIsOpen) {
  Build();
  network.LoadRewardedAd("r");
  Frames(1);
  network.SetShowDuration(2);
  network.ShowRewardedAd("r");
  CelebrationQueue::Celebrate({"Hop Run unlocked!", "", nullptr, 300});
  // The ad lasts 2 s: this check falls at 1.5 s, inside it, and the next at 2.5 s, after it.
  Seconds(1.5);
  EXPECT_FALSE(queue->IsShowing()) << "never over a shown ad";
  EXPECT_EQ(fly->launched, 0);
  Seconds(1);
  EXPECT_TRUE(queue->IsShowing()) << "once the ad has closed";
  // Clears the popup, so that the next IsShowing check depends on the dialog alone.
  queue->CloseCurrent();

  dialog->SetActive(true);
  CelebrationQueue::Celebrate({"Chest opened!", "", nullptr, 0});
  Seconds(1);
  EXPECT_FALSE(queue->IsShowing()) << "never under an open dialog";
  dialog->SetActive(false);
  Frames(1);
  EXPECT_TRUE(queue->IsShowing());
}

TEST_F(CelebrationQueueTest, ACelebrationFromAnotherSceneWaitsForAQueue) {
  CelebrationQueue::Celebrate({"Level 3!", "", nullptr, 0});  // a game scene: no queue
  Build();
  Frames(1);
  ASSERT_TRUE(queue->IsShowing());
  EXPECT_EQ(queue->Shown()->title, "Level 3!");
}

TEST_F(CelebrationQueueTest, CoinsFlyIntoTheBalanceAndThePopUpEnds) {
  Build();
  CelebrationQueue::Celebrate({"Chest opened!", "", nullptr, 500});
  Frames(1);
  ASSERT_EQ(fly->launched, 5) << "one coin per hundred";
  EXPECT_EQ(fly->InFlight(), 5);
  const std::vector<SceneObject*>& coins = fly->object().children();
  ASSERT_EQ(coins.size(), 5u);
  // The first coin is then about 0.5 / 0.8 = 0.625 of the way in time, which eases to 0.68 of the
  // path: 1000 + 547 for the line and 138 for the arc, near y 1685.
  Seconds(0.5);
  // On the way: between the popup and the balance, above the straight line (an arc).
  Vector3 at = coins[0]->WorldPosition();
  EXPECT_GT(at.y, 1000);
  EXPECT_LT(at.y, 1800 + 160);
  // About 0.85 s in, the first coin has landed (0.8 s) and the second has not (0.87 s), so the pop
  // is under way.
  Seconds(0.35);
  EXPECT_GT(fly->arrived, 0);
  EXPECT_GT(balanceIcon->size.x, 100) << "the balance pops as the first coins land";

  // Waits 0.53 s more, to about 1.38 s. The last coin leaves at 0.28 s and lands at 1.08 s, and
  // its pop ends at 1.26 s.
  Seconds(5 * fly->staggerSeconds + fly->popSeconds);
  EXPECT_EQ(fly->arrived, 5);
  EXPECT_EQ(fly->InFlight(), 0);
  EXPECT_TRUE(fly->object().children().empty()) << "every coin is gone";
  EXPECT_EQ(balanceIcon->size.x, 100) << "and the balance is back to its size";
}

// On a window taller than the design screen the balance is pinned to the window's top, above its
// design place: the coins fly to where it shows, smoothly, with no jump as they near the top.
TEST_F(CelebrationQueueTest, OnATallScreenTheCoinsFlyToWhereTheBalanceShows) {
  ScreenSpace::Of(engine()) = ScreenSpace::Of(ScreenFrame::Fit(360, 800), 360, 800);
  Build();
  const Rect balance = balanceIcon->ScreenRect();
  // The icon's lower edge would be at 1750 in the design; it must show more than 100 units above
  // that for the test to mean anything.
  ASSERT_GT(balance.y, 1800 - 50 + 100) << "the balance is pinned above its design place";
  // A single coin has no scatter, so it starts at the launch point itself.
  fly->Launch({540, 1000}, 1);
  const SceneObject* coin = fly->object().children().at(0);
  Vector2 last{540, 1000};
  float longestStep = 0;
  // The position is read before each frame runs, and the loop ends once the coin lands, so the raw
  // pointer is not used after the coin is destroyed.
  while (fly->InFlight() > 0) {
    const Rect shown = coin->GetComponent<Image>()->ScreenRect();
    const Vector2 at{shown.x + shown.width / 2, shown.y + shown.height / 2};
    longestStep = std::max(longestStep, std::hypot(at.x - last.x, at.y - last.y));
    last = at;
    Frames(1);
  }
  EXPECT_LT(longestStep, 60) << "no jump on the way";
  EXPECT_NEAR(last.x, balance.x + balance.width / 2, 30);
  EXPECT_NEAR(last.y, balance.y + balance.height / 2, 30) << "the last frame is at the balance";
}

TEST_F(CelebrationQueueTest, AHiddenFlyLandsItsCoinsAtOnce) {
  Build();
  fly->Launch({540, 1000}, 50);
  EXPECT_EQ(fly->InFlight(), CoinFly::kMaxCoins);
  // Coins 0 to 4 have left by now and the others still wait for their stagger; none has landed, so
  // all twelve must be settled by the disabling.
  Seconds(0.3);
  fly->object().SetActive(false);
  EXPECT_EQ(fly->InFlight(), 0);
  EXPECT_EQ(fly->arrived, CoinFly::kMaxCoins);
  EXPECT_EQ(balanceIcon->size.x, 100);
}

}  // namespace
}  // namespace minihub
