// Registration of the plain widgets, and the range checks of values read from scene files.
#include <algorithm>

#include "platform/engine/component_registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/modal_backdrop.h"
#include "platform/ui/progress_slider.h"
#include "platform/ui/texture_widget.h"

namespace minihub {

void FieldCodec<SliceBorder>::Read(const Json& j, SliceBorder& out, FieldContext& c) {
  // Checks one side. The negated comparison also rejects NaN, which a plain d < 0 would let
  // through.
  auto side = [&c](const Json& v) {
    if (!v.is_number()) c.Fail("expected a number, found " + JsonTypeName(v));
    double d = v.get<double>();
    if (!(d >= 0) || d > 1e6) c.Fail("a border cannot be negative or huge");
    return static_cast<float>(d);
  };
  // A single number stands for all four sides: 12 becomes {12, 12, 12, 12}.
  if (j.is_number()) {
    float all = side(j);
    out = {all, all, all, all};
    return;
  }
  if (!j.is_array() || j.size() != 4)
    c.Fail("expected a number or [left, bottom, right, top], found " + JsonTypeName(j));
  out = {side(j[0]), side(j[1]), side(j[2]), side(j[3])};
}

void Image::OnCreated() {
  Widget::OnCreated();
  // Scene values go straight into the fields, so a fillAmount of 1.5 arrives here unclamped and
  // becomes 1.
  fillAmount_ = Clamp01(fillAmount_);
  if (!(cornerRadius >= 0)) cornerRadius = 0;
}

// With fontSize 0, a height of 90 gives 54, and heights from 120 up give 72.
float Label::StartFontSize() const {
  if (fontSize > 0) return fontSize;
  return std::min(size.y * 0.6f, 72.0f);
}

// A negative or NaN fontSize becomes 0, which StartFontSize takes as "follow the rectangle".
void Label::OnCreated() {
  Widget::OnCreated();
  if (!(fontSize >= 0)) fontSize = 0;
  if (!(outlineWidth >= 0)) outlineWidth = 0;
}

// The field table writes value_ directly, past SetValue, so the clamp is repeated here.
void ProgressSlider::OnCreated() {
  Widget::OnCreated();
  value_ = Clamp01(value_);
}

// The state is read afresh on each call, so disabling the backdrop ends its layer at the next
// query.
bool StartsModalLayer(const SceneObject& object) {
  const ModalBackdrop* backdrop = object.GetComponent<ModalBackdrop>();
  return backdrop != nullptr && backdrop->isActiveAndEnabled();
}

MINIHUB_REGISTER_COMPONENT(Label);
MINIHUB_REGISTER_COMPONENT(Image);
MINIHUB_REGISTER_COMPONENT(TextureWidget);
MINIHUB_REGISTER_COMPONENT(ProgressSlider);
MINIHUB_REGISTER_COMPONENT(ModalBackdrop);

}  // namespace minihub
