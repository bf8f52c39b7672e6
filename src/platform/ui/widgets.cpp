// Registration of the plain widgets, and the range checks of values read from scene files.
#include "platform/engine/component_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_slider.h"
#include "platform/ui/texture_widget.h"

namespace minihub {

void Image::OnCreated() {
  Widget::OnCreated();
  fillAmount_ = Clamp01(fillAmount_);
}

void ProgressSlider::OnCreated() {
  Widget::OnCreated();
  value_ = Clamp01(value_);
}

MINIHUB_REGISTER_COMPONENT(Label);
MINIHUB_REGISTER_COMPONENT(Image);
MINIHUB_REGISTER_COMPONENT(TextureWidget);
MINIHUB_REGISTER_COMPONENT(ProgressSlider);

}  // namespace minihub
