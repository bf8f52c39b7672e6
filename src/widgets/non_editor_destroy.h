// NonEditorDestroy: removes its object as soon as it is created, in the authoring tool as on a
// device (authoring aids, debug panels that only a scene being edited shows).
#pragma once

#include "platform/engine/component.h"

namespace minihub {

class NonEditorDestroy : public Component {
 public:
  void OnCreated() override;
};

}  // namespace minihub
