/*
 * Looks up the particle system and its renderer once at creation, then steps the system by hand in
 * the frames that count as paused.
 */
#include "widgets/particle_no_time_scale.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(ParticleNoTimeScale);

void ParticleNoTimeScale::OnCreated() {
  particle = object().GetComponent<ParticleSystem>();
  psRenderer = object().GetComponent<ParticleSystemRenderer>();
  if (psRenderer) psRenderer->sortingOrder = 1;
}

void ParticleNoTimeScale::OnFrame() {
  const GameTime& time = engine().time();
  // The scaled delta is close to zero here, so the step uses unscaled time.
  if (time.timeScale < 0.01f && particle)
    particle->Simulate(time.unscaledDeltaTime, /*withChildren=*/true, /*restart=*/false);
}

}  // namespace minihub
