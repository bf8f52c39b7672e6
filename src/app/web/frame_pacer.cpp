#include "app/web/frame_pacer.h"

#include <cmath>

namespace minihub {

int FramePacer::StepsAt(double now) {
  if (!started_ || !(now >= last_)) {  // the first frame, or a clock that went back
    started_ = true;
    last_ = now;
    owed_ = 0;
    return 1;
  }
  owed_ += now - last_;
  last_ = now;
  // A hair of slack, so that a display at exactly 60 Hz runs one step per frame.
  int steps = static_cast<int>(std::floor((owed_ + 1e-4) / kStepSeconds));
  if (steps > kMaxCatchUp) {
    owed_ = 0;
    return kMaxCatchUp;
  }
  owed_ -= steps * kStepSeconds;
  if (owed_ < 0) owed_ = 0;
  return steps;
}

}  // namespace minihub
