// ParticleNoTimeScale: keeps the particle system on its object moving at real-time speed while
// the game is paused (time scale below 0.01), children included; at other time scales the
// engine advances it as usual. It also draws the particles above the default order.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/media/particle_system.h"

namespace minihub {

class ParticleNoTimeScale : public Component {
 public:
  // Both taken from its own object when it is created.
  Ref<ParticleSystem> particle;
  Ref<ParticleSystemRenderer> psRenderer;

  void OnCreated() override;
  void OnFrame() override;
};

}  // namespace minihub
