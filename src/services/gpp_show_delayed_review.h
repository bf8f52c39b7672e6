// GPP_ShowDelayedReview: a review deferred to the next scene start.
//
//   GPP_ShowDelayedReview::SetDelayedReview();   // stores 1 under "GPP_DelayedReview"
//
// When the scene of a GPP_ShowDelayedReview starts, a waiting review is launched if the review
// component is ready, and the flag goes back to 0 whether or not it was.
#pragma once

#include "platform/engine/component.h"

namespace minihub {

class GPP_ShowDelayedReview : public Component {
 public:
  static constexpr const char* delayedReviewPrefKey = "GPP_DelayedReview";

  static void SetDelayedReview();
  void CheckForDelayedReview();

  void OnSceneStart() override { CheckForDelayedReview(); }
};

}  // namespace minihub
