// ProgressSlider: a bar that shows progress in 0..1 (the player's experience towards the next
// level, for instance). Values above 1 show as full, below 0 (or NaN) as empty.
#pragma once

#include "platform/ui/widget.h"

namespace minihub {

class ProgressSlider : public Widget {
 public:
  float value() const { return value_; }
  void SetValue(float value) { value_ = Clamp01(value); }

  void OnCreated() override;

  static void DescribeFields(FieldTable<ProgressSlider>& t) {
    t.Inherit<Widget>().Field("value", &ProgressSlider::value_);
  }

 private:
  float value_ = 0;
};

}  // namespace minihub
