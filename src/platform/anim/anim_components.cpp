/*
 * Adds the animator and the three solver components to the registry, each under the same name as
 * its C++ class.
 */
#include "platform/anim/anim_components.h"

#include "platform/anim/aim_ik.h"
#include "platform/anim/animator.h"
#include "platform/anim/look_at_ik.h"
#include "platform/anim/strike_ik.h"

namespace ph {

void RegisterAnimComponents(TypeRegistry& registry) {
    registry.Add<Animator>("Animator");
    registry.Add<LookAtIK>("LookAtIK");
    registry.Add<AimIK>("AimIK");
    registry.Add<StrikeIK>("StrikeIK");
}

}  // namespace ph
