/*
 * Remembers one deferred review as a preference flag and uses it up at a later scene start.
 */
#include "services/gpp_show_delayed_review.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/prefs/key_value_store.h"
#include "services/gpp_review.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(GPP_ShowDelayedReview);

void GPP_ShowDelayedReview::SetDelayedReview() {
  // Repeated calls leave the same 1, so they add up to one launch.
  Engine::Current().prefs().SetInt(delayedReviewPrefKey, 1);
}

void GPP_ShowDelayedReview::CheckForDelayedReview() {
  KeyValueStore& prefs = engine().prefs();
  // A missing key ends here too, so nothing is written for it.
  if (!prefs.HasKey(delayedReviewPrefKey) || prefs.GetInt(delayedReviewPrefKey, 0) != 1) return;
  if (GPP_Review::Instance && GPP_Review::Instance->CanMakeReview())
    GPP_Review::Instance->TryToLaunchReview();
  prefs.SetInt(delayedReviewPrefKey, 0);
}

}  // namespace minihub
