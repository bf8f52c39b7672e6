/*
 * Carries the centred item's name from one menu scene to the next in a process-wide string.
 * Creation copies it to wanted_, since later centring reports overwrite remembered.
 */
#include "menu/carousel_memory.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/process_statics.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CarouselMemory);
MINIHUB_PROCESS_STATICS(CarouselMemory) {
  CarouselMemory::remembered.clear();
}

namespace {
using Centred = Delegate<void(SceneObject&)>;
}  // namespace

void CarouselMemory::OnCreated() {
  // Taken before the carousel's own centring at scene start reports its first item.
  wanted_ = remembered;
}

void CarouselMemory::OnEnabled() {
  if (!carousel) return;
  // Remembered apart from carousel, so that disabling unsubscribes from the very object subscribed
  // to.
  subscribed_ = carousel;
  subscribed_->onCenter.Subscribe(Centred::Of<&CarouselMemory::OnCentered>(*this));
}

void CarouselMemory::OnDisabled() {
  if (subscribed_)
    subscribed_->onCenter.Unsubscribe(Centred::Of<&CarouselMemory::OnCentered>(*this));
  subscribed_ = {};
}

void CarouselMemory::OnCentered(SceneObject& item) {
  remembered = item.name();
}

void CarouselMemory::OnSceneStart() {
  if (!carousel || wanted_.empty()) return;
  for (SceneObject* item : carousel->object().children()) {
    // Inactive items are passed over; with duplicate names the first active one wins.
    if (item->name() != wanted_ || !item->activeInHierarchy()) continue;
    if (carousel->centeredObject() != item) carousel->CenterOn(*item);
    return;
  }
}

}  // namespace minihub
