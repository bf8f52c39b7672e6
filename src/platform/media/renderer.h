// Renderer: the drawing order shared by sprite and particle renderers. Higher sorting orders
// draw later (on top).
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class Renderer : public Component {
 public:
  int32_t sortingOrder = 0;

  static void DescribeFields(FieldTable<Renderer>& t) {
    t.Field("sortingOrder", &Renderer::sortingOrder);
  }
};

}  // namespace minihub
