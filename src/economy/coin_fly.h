// CoinFly: coins that fly from where a reward was shown into the balance, so that the player
// sees where the coins went.
//
//   fly.target = balanceIcon;       // the coin of the top bar
//   fly.Launch({540, 960}, 8);      // eight coins, each a child of the fly's own object
//                                   // (from: a point of the design screen)
//
// Each coin is an Image made at run time under the fly's object, leaving after a small stagger
// and taking flySeconds of real time (so a paused game still shows it) along an arc; when it
// reaches the target (where its ScreenRect shows it) it is destroyed and counted in `arrived`, and
// the target's size pops for a moment. Launching while coins are in the air adds to them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace minihub {

class CoinFly : public Component {
 public:
  static constexpr int32_t kMaxCoins = 12;

  Ref<Image> target;
  SpriteRef coinSprite;
  Vector2 coinSize{90, 90};
  int32_t depth = 60;
  float flySeconds = 0.8f;
  float staggerSeconds = 0.07f;
  float popSeconds = 0.18f;
  int32_t launched = 0;  // state: coins launched since the scene began
  int32_t arrived = 0;   // state: coins that reached the target

  // count is held to 1..kMaxCoins: a large reward flies the same handful of coins.
  void Launch(Vector2 from, int32_t count);
  int32_t InFlight() const { return static_cast<int32_t>(coins_.size()); }

  void OnFrame() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<CoinFly>& t) {
    t.Field("target", &CoinFly::target)
        .Field("coinSprite", &CoinFly::coinSprite)
        .Field("coinSize", &CoinFly::coinSize)
        .Field("depth", &CoinFly::depth)
        .Field("flySeconds", &CoinFly::flySeconds)
        .Field("staggerSeconds", &CoinFly::staggerSeconds)
        .Field("popSeconds", &CoinFly::popSeconds);
  }

 private:
  struct Coin {
    Ref<SceneObject> object;
    Vector2 from;
    double start;  // unscaled time the coin leaves
  };
  void Arrive();
  Vector2 TargetPoint() const;
  Vector2 OnScreen(Vector2 design) const;

  std::vector<Coin> coins_;
  double popUntil_ = -1;
  Vector2 targetSize_{0, 0};  // the target's size at rest, while it pops
};

}  // namespace minihub
