// MissingCoinsLabel: the no-money dialog's message, saying how many more coins the current lock
// item needs ("You need 1,500 more coins"). It is written each time the dialog opens.
//
//   {"type": "MissingCoinsLabel", "settings": {"label": "Canvas/NoMoneyDialog/Message"}}
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"

namespace minihub {

class MissingCoinsLabel : public Component {
 public:
  Ref<Label> label;

  // "You need 1,500 more coins", "You need 1 more coin"; a shortfall of 0 or less: empty.
  static std::string Text(int64_t missing);
  void UpdateLabel();

  void OnEnabled() override { UpdateLabel(); }

  static void DescribeFields(FieldTable<MissingCoinsLabel>& t) {
    t.Field("label", &MissingCoinsLabel::label);
  }
};

}  // namespace minihub
