#include "economy/coin_fly.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/ui/draw_list.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CoinFly);

namespace {

constexpr float kArcHeight = 160;  // how far the middle of the path bows upwards
constexpr float kPopGrowth = 0.25f;

float EaseInOut(float t) {
  return t * t * (3 - 2 * t);
}

}  // namespace

// The coins fly in screen units, where the widgets show: on a window of another shape than the
// design screen the balance is pinned to the top edge, and a coin laid out in design units
// would jump there as it entered the top band.
Vector2 CoinFly::TargetPoint() const {
  if (const Image* image = target.get()) {
    Rect shown = image->ScreenRect();
    return {shown.x + shown.width / 2, shown.y + shown.height / 2};
  }
  return {0, 0};
}

Vector2 CoinFly::OnScreen(Vector2 design) const {
  const ScreenSpace* space = engine().services().Get<ScreenSpace>();
  if (space == nullptr) return design;
  Rect shown = FillScreen({design.x, design.y, 0, 0}, *space);
  return {shown.x, shown.y};
}

void CoinFly::Launch(Vector2 from, int32_t count) {
  count = std::clamp(count, 1, kMaxCoins);
  const double now = engine().time().exactUnscaledTime;
  const Vector3 origin = object().WorldPosition();
  from = OnScreen(from);
  for (int32_t i = 0; i < count; ++i) {
    SceneObject& coin = CreateObject("Coin", &object());
    // A small scatter, so that the coins leave as a handful and not as one.
    float angle = static_cast<float>(i) * 2.4f;
    Vector2 start{from.x + std::cos(angle) * 40.0f * static_cast<float>(i % 3),
                  from.y + std::sin(angle) * 40.0f * static_cast<float>(i % 3)};
    coin.transform().localPosition = {start.x - origin.x, start.y - origin.y, 0};
    coin.AddComponent<Image>([this](Image& image) {
      image.sprite = coinSprite;
      image.size = coinSize;
      image.preserveAspect = true;
      image.depth = depth;
      image.placedOnScreen = true;
    });
    coins_.push_back({coin, start, now + staggerSeconds * static_cast<float>(i)});
    launched++;
  }
}

void CoinFly::OnFrame() {
  const double now = engine().time().exactUnscaledTime;
  const Vector2 end = TargetPoint();
  const Vector3 origin = object().WorldPosition();
  for (auto it = coins_.begin(); it != coins_.end();) {
    SceneObject* coin = it->object.get();
    float t = flySeconds > 0 ? static_cast<float>((now - it->start) / flySeconds) : 1;
    if (coin == nullptr || t >= 1) {
      if (coin != nullptr) Destroy(*coin);
      it = coins_.erase(it);
      Arrive();
      continue;
    }
    float e = EaseInOut(std::max(t, 0.0f));
    float x = it->from.x + (end.x - it->from.x) * e;
    float y = it->from.y + (end.y - it->from.y) * e + kArcHeight * 4 * e * (1 - e);
    coin->transform().localPosition = {x - origin.x, y - origin.y, 0};
    ++it;
  }
  if (Image* image = target.get(); image != nullptr && popUntil_ >= 0) {
    float left = static_cast<float>((popUntil_ - now) / std::max(popSeconds, 0.001f));
    if (left <= 0) {
      image->size = targetSize_;
      popUntil_ = -1;
    } else {
      float grow = 1 + kPopGrowth * std::sin(left * 3.14159265f);
      image->size = {targetSize_.x * grow, targetSize_.y * grow};
    }
  }
}

void CoinFly::Arrive() {
  arrived++;
  Image* image = target.get();
  if (image == nullptr) return;
  if (popUntil_ < 0) targetSize_ = image->size;
  popUntil_ = engine().time().exactUnscaledTime + popSeconds;
}

void CoinFly::OnDisabled() {
  // Coins in the air land at once: a hidden fly leaves no coin hanging mid-screen.
  for (Coin& coin : coins_)
    if (SceneObject* object = coin.object.get()) Destroy(*object);
  arrived += static_cast<int32_t>(coins_.size());
  coins_.clear();
  if (Image* image = target.get(); image != nullptr && popUntil_ >= 0) image->size = targetSize_;
  popUntil_ = -1;
}

}  // namespace minihub
