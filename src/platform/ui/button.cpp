#include "platform/ui/button.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace minihub {

void Button::SetNormalSprite(SpriteRef sprite) {
  normalSprite = std::move(sprite);
  if (Image* image = object().GetComponent<Image>()) image->sprite = normalSprite;
}

void Button::RunClickList() {
  // A handler may edit the list; this tap runs the handlers it began with.
  const std::vector<Delegate<void()>> handlers = clickList;
  for (const auto& handler : handlers) engine().SafeCall(*this, "click", [&] { handler(); });
}

void Button::OnClick() {
  if (colliderEnabled) RunClickList();
}

MINIHUB_REGISTER_COMPONENT(Button);

}  // namespace minihub
