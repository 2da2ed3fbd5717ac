/*
 * Reads the target's position afresh each tick, so a moving target is tracked.
 */
#include "camera/look_target.h"

namespace ph {

void LookTarget::OnTick() {
    if (target) transform().LookAt(target->position());
}

}  // namespace ph
