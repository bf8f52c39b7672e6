// The two display switches every economy component uses: an optional object shown or hidden,
// and a label's parent (the box a price or count sits in) shown or hidden. An absent or
// destroyed reference, or a label without a parent, changes nothing.
#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/label.h"

namespace minihub {

inline void SetActiveIfLive(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->SetActive(active);
}

inline void SetLabelParentActive(const Ref<Label>& label, bool active) {
  if (Label* l = label.get())
    if (SceneObject* parent = l->object().parent()) parent->SetActive(active);
}

}  // namespace minihub
