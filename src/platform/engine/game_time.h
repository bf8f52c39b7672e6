// Engine time as components see it: 32-bit floats, constant within a frame, computed from a
// double master clock that Engine::Step advances at the start of each frame.
#pragma once

#include <cstdint>

namespace minihub {

struct GameTime {
  float time = 0;               // scaled seconds since start
  float unscaledTime = 0;       // real seconds since start
  float deltaTime = 0;          // scaled length of this frame
  float unscaledDeltaTime = 0;  // real length of this frame
  float timeScale = 1;
  int32_t frameCount = 0;  // frames begun so far; the first frame is 1

  // The master clock behind the floats.
  double exactTime = 0;
  double exactUnscaledTime = 0;
};

// "A second request in the same frame", for components that also keep the float time of the
// last request: frames are told apart by their count, because after about three days (2^18 s)
// of play at 60 fps consecutive frames can share one float time.
//   if (!videoShownOnce.First(engine().time())) return;
struct OncePerFrame {
  int32_t frame = -1;
  // True the first time it is asked in a frame, false when asked again in that frame.
  bool First(const GameTime& time) {
    if (frame == time.frameCount) return false;
    frame = time.frameCount;
    return true;
  }
};

}  // namespace minihub
