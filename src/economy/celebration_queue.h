// CelebrationQueue: the popups that tell the player something good happened (a level reached,
// a game unlocked, a chest opened, a purchase), one at a time, each with a sound and, when it
// brought coins, a coin-fly into the balance.
//
//   CelebrationQueue::Celebrate({"Hop Run unlocked!", "Tap it to play", nullptr, 0});
//   CelebrationQueue::Celebrate({"Chest opened!", "+500 coins", coinSprite, 500});
//
// Celebrate may be called from anywhere, in any scene: the celebrations wait in one queue of
// the process (a level reached in a game scene shows once the menu is back) until a live
// queue component shows them. A popup waits while an ad is on screen or a dialog (a modal
// backdrop) is open, so that it is never hidden behind them; it then shows for showSeconds of
// real time, fading in and out, and takes no touch: the screen beneath stays usable.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "economy/coin_fly.h"
#include "platform/assets/audio_clip.h"
#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/media/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace minihub {

struct Celebration {
  std::string title;    // "Level 3!"
  std::string message;  // "Card Pairs is open"
  SpriteRef icon;       // none: the popup keeps its own picture
  int32_t coins = 0;    // flown into the balance when shown (0: no coin-fly)
};

class CelebrationQueue : public Component {
 public:
  static constexpr float kFadeSeconds = 0.25f;
  static constexpr size_t kMaxPending = 16;  // beyond it the oldest waiting one is dropped

  Ref<SceneObject> popup;
  Ref<Label> titleLabel;
  Ref<Label> messageLabel;
  Ref<Image> iconImage;
  Ref<Label> coinsLabel;  // "+500"; hidden for a celebration without coins
  Ref<CoinFly> coinFly;
  AudioClipRef celebrateSound;
  float showSeconds = 2.4f;
  Ref<AudioSource> aSource;  // state: made at creation on the queue's own object

  static inline Ref<CelebrationQueue> Instance;

  static void Celebrate(Celebration celebration);
  static const std::deque<Celebration>& Pending() { return pending_; }
  // "Hop Run", from the Label of the object's child "Caption" (a carousel item), else the
  // object's name.
  static std::string DisplayName(const SceneObject& item);

  bool IsShowing() const { return shown_.has_value(); }
  const Celebration* Shown() const { return shown_ ? &*shown_ : nullptr; }
  // Whether a popup must wait now: an ad is on screen or a dialog is open.
  bool IsBlocked() const;
  void CloseCurrent();

  void OnCreated() override;
  void OnDestroyed() override;
  void OnFrame() override;

  static void ResetStatics();
  static void DescribeFields(FieldTable<CelebrationQueue>& t) {
    t.Field("popup", &CelebrationQueue::popup)
        .Field("titleLabel", &CelebrationQueue::titleLabel)
        .Field("messageLabel", &CelebrationQueue::messageLabel)
        .Field("iconImage", &CelebrationQueue::iconImage)
        .Field("coinsLabel", &CelebrationQueue::coinsLabel)
        .Field("coinFly", &CelebrationQueue::coinFly)
        .Field("celebrateSound", &CelebrationQueue::celebrateSound)
        .Field("showSeconds", &CelebrationQueue::showSeconds);
  }

 private:
  void Show(Celebration celebration);
  void SetPopupAlpha(float alpha);

  static inline std::deque<Celebration> pending_;
  std::optional<Celebration> shown_;
  double shownAt_ = 0;
  SpriteRef restingIcon_;
  std::vector<std::pair<Ref<Widget>, float>> restingAlphas_;  // the popup's widgets at rest
};

}  // namespace minihub
