// Physics: trigger notifications between two scene objects. The headless build has no physics
// step of its own; tests and scenes report an overlap by hand.
//
//   Physics::TriggerEnter(item, slider);   // item's components get OnTriggerEnter(slider),
//                                          // slider's get OnTriggerEnter(item)
#pragma once

namespace minihub {

class SceneObject;

struct Physics {
  // Runs OnTriggerEnter at once on the active, enabled components of both objects (each gets
  // the other object). Throwing handlers are logged. When either object is inactive or
  // destroyed, nothing happens (a handler of `a` that deactivates `b` ends it too).
  static void TriggerEnter(SceneObject& a, SceneObject& b);
};

}  // namespace minihub
