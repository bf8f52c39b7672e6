// GameRewardPopup: back in the menu, pays into the wallet what the last games earned
// (GameResultPayer) and tells the player in the menu's message window.
//
//   Menu scene: GameRewardPopup {infoWindow: "Controllers"}
//
// On its first frame (every component of the menu is started by then, the controller and the
// message window included) it takes the coins waiting under GameResultPayer::kPendingCoinsKey,
// pays them through the controller's AddCurrency with the reward sound, deletes the waiting keys
// in the same store transaction, and shows "<game> paid you <n> coins!" titled `title`. With no
// controller in the scene the coins keep waiting, with a warning.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "widgets/info_window.h"

namespace minihub {

class GameRewardPopup : public Component {
 public:
  Ref<InfoWindow> infoWindow;  // none: InfoWindow::Instance
  std::string title = "Well played!";

  // Pays what waits; returns the coins paid.
  int32_t PayWaitingReward();

  void OnFrame() override;

  static void DescribeFields(FieldTable<GameRewardPopup>& t) {
    t.Field("infoWindow", &GameRewardPopup::infoWindow).Field("title", &GameRewardPopup::title);
  }

 private:
  bool checked_ = false;
};

}  // namespace minihub
