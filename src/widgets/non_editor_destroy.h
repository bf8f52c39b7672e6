// NonEditorDestroy: removes its object from a device build as soon as it is created (authoring
// aids, debug panels); inside the authoring tool the object stays.
#pragma once

#include "platform/engine/component.h"

namespace minihub {

class NonEditorDestroy : public Component {
 public:
  void OnCreated() override;
};

}  // namespace minihub
