/*
 * Grows the object linearly: at 0.01 a tick, scale 1 reaches 1.5 after 50 ticks.
 */
#include "humans/spray.h"

namespace ph {

void Spray::OnTick() { transform().SetLocalScale(transform().localScale() + Vec3(diffusionVelocity)); }

}  // namespace ph
