// ParticleSystem: a particle emitter, simulated as counts over time (the headless build draws
// nothing). Each frame the engine advances a playing system by the scaled frame time, so it
// stands still at time scale 0; Simulate advances it by hand (by unscaled time, for instance).
//
//   ps.Simulate(engine.time().unscaledDeltaTime, /*withChildren=*/true, /*restart=*/false);
//
// Emission is continuous at `rateOverTime` particles a second for `duration` seconds (again
// and again when looping); each particle lives `startLifetime` seconds; at most
// `maxParticles` are alive. Its ParticleSystemRenderer (same object) holds the sorting order.
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/media/renderer.h"

namespace minihub {

class ParticleSystem : public Component {
 public:
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float rateOverTime = 10;
  int32_t maxParticles = 1000;
  float simulationSpeed = 1;

  void Play(bool withChildren = true);
  // Stops emitting; live particles fade out over their lifetime.
  void Stop(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Advances by t seconds (times simulationSpeed), this system and, with withChildren, the
  // systems of its descendants. With restart the systems start over from time 0 first.
  void Simulate(float t, bool withChildren = true, bool restart = false);

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const;
  // Seconds of simulation since the system (re)started.
  double time() const { return time_; }
  // Particles alive now.
  int32_t particleCount() const;

  void OnEnabled() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<ParticleSystem>& t) {
    t.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("simulationSpeed", &ParticleSystem::simulationSpeed);
  }

 private:
  template <class Fn>
  void ForEach(bool withChildren, Fn&& fn);
  void Advance(double seconds);

  bool playing_ = false;
  bool paused_ = false;
  double time_ = 0;
  double stoppedAt_ = -1;  // emission ended at this time; -1 while emitting
};

// The particle system's drawing order.
class ParticleSystemRenderer : public Renderer {
 public:
  static void DescribeFields(FieldTable<ParticleSystemRenderer>& t) { t.Inherit<Renderer>(); }
};

}  // namespace minihub
