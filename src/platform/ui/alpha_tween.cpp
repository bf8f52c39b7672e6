/*
 * Steps a factor between 0 and 1 each frame while playing, and writes the alpha it gives to the
 * target widget.
 */
#include "platform/ui/alpha_tween.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace minihub {

void AlphaTween::Play(bool forward) {
  forward_ = forward;
  playing_ = true;
  // Written as a negation so that a NaN duration also finishes at once.
  if (!(duration > 0)) Finish();
}

void AlphaTween::ResetToBeginning() {
  playing_ = false;
  factor_ = 0;
  Apply();
}

void AlphaTween::Finish() {
  playing_ = false;
  factor_ = forward_ ? 1.0f : 0.0f;
  Apply();
}

void AlphaTween::OnFrame() {
  if (!playing_) return;
  // With a duration of 2, a frame of 0.1 s moves the factor by 0.05.
  float step = engine().time().deltaTime / duration;
  factor_ = Clamp01(forward_ ? factor_ + step : factor_ - step);
  // Exact comparison works because the clamp returns the bound itself once the factor reaches or
  // passes it.
  if (factor_ == (forward_ ? 1.0f : 0.0f)) playing_ = false;
  Apply();
}

Widget* AlphaTween::TargetWidget() const {
  if (target) return target.get();
  if (target.WasSet()) return nullptr;  // its widget is gone: nothing to fade
  return object().GetComponent<Widget>();
}

void AlphaTween::Apply() {
  if (Widget* widget = TargetWidget()) widget->SetAlpha(value());
}

MINIHUB_REGISTER_COMPONENT(AlphaTween);

}  // namespace minihub
