/*
 * Models an emitter without storing particles: the state is a clock, the time emission ended and
 * two flags, and the live count is computed from them when asked. OnFrame and Simulate both move
 * the clock through Advance, which also decides when a system is finished. The control methods
 * only edit this state, optionally across child systems.
 */
#include "platform/media/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(ParticleSystem);
MINIHUB_REGISTER_COMPONENT(ParticleSystemRenderer);

template <class Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  for (ParticleSystem* system : object().GetComponentsInChildren<ParticleSystem>(true)) fn(*system);
}

void ParticleSystem::Play(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    // A stopped or finished system starts over; a paused one goes on.
    if (ps.stoppedAt_ >= 0) {
      ps.time_ = 0;
      ps.stoppedAt_ = -1;
    }
    ps.playing_ = true;
    ps.paused_ = false;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    // A repeated Stop keeps the first stop time, so the fade-out is not prolonged.
    if (ps.playing_ && ps.stoppedAt_ < 0) ps.stoppedAt_ = ps.time_;
    // Unpausing lets the clock run on, so the remaining particles can die.
    ps.paused_ = false;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    if (ps.playing_) ps.paused_ = true;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForEach(withChildren, [](ParticleSystem& ps) {
    ps.time_ = 0;
    // With its particles gone a stopped system is finished at once; one still emitting carries on
    // from time 0.
    if (ps.stoppedAt_ >= 0) ps.playing_ = false;
    ps.stoppedAt_ = -1;
  });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForEach(withChildren, [t, restart](ParticleSystem& ps) {
    if (restart) {
      ps.time_ = 0;
      ps.stoppedAt_ = -1;
    }
    ps.playing_ = true;
    ps.Advance(t);
  });
}

void ParticleSystem::Advance(double seconds) {
  if (seconds > 0) time_ += seconds * simulationSpeed;
  // Uses the duration, not the current time, so a long step does not delay the end. With duration
  // 5 and lifetime 5, the system finishes at time 10.
  if (!looping && stoppedAt_ < 0 && time_ >= duration) stoppedAt_ = duration;
  // A stopped system is done once its last particle has died.
  if (stoppedAt_ >= 0 && time_ - stoppedAt_ >= startLifetime) {
    playing_ = false;
    paused_ = false;
  }
}

bool ParticleSystem::isEmitting() const {
  if (!playing_ || stoppedAt_ >= 0) return false;
  return looping || time_ < duration;
}

int32_t ParticleSystem::particleCount() const {
  if (!playing_ && stoppedAt_ < 0) return 0;
  // Particles alive now were emitted in (time - lifetime, time], while emission ran.
  double emitEnd = time_;
  if (!looping) emitEnd = std::min(emitEnd, static_cast<double>(duration));
  if (stoppedAt_ >= 0) emitEnd = std::min(emitEnd, stoppedAt_);
  // Stopped at 6 with lifetime 5, at time 8 the window is 3 to 6: 3 s at rate 10 gives 30
  // particles.
  double emitStart = std::max(0.0, time_ - startLifetime);
  double span = std::max(0.0, emitEnd - emitStart);
  // The small addend absorbs rounding: 0.29 x 100 comes out just under 29 and would floor to 28.
  double count = std::floor(span * rateOverTime + 1e-9);
  return static_cast<int32_t>(std::clamp(count, 0.0, static_cast<double>(maxParticles)));
}

void ParticleSystem::OnEnabled() {
  // A system already running is not restarted, and child systems are left to their own OnEnabled.
  if (playOnAwake && !playing_) Play(false);
}

void ParticleSystem::OnFrame() {
  if (playing_ && !paused_) Advance(engine().time().deltaTime);
}

}  // namespace minihub
