// FramePacer: how many fixed game frames a browser's animation frame runs. Game time moves in
// steps of 1/60 s, caught up with the real time between animation frames; a page that was
// hidden (the browser stops its animation frames) or a slow device does not run minutes of
// frames at once: at most kMaxCatchUp steps per animation frame, the rest of the gap dropped.
//
//   FramePacer pacer;
//   int steps = pacer.StepsAt(performanceNowSeconds);   // then run that many frames
#pragma once

namespace minihub {

class FramePacer {
 public:
  static constexpr double kStepSeconds = 1.0 / 60;
  static constexpr int kMaxCatchUp = 4;

  // The steps due at `now` (seconds on a monotonic clock). The first call runs one.
  int StepsAt(double now);

 private:
  bool started_ = false;
  double last_ = 0;
  double owed_ = 0;  // real time not yet run, in seconds
};

}  // namespace minihub
