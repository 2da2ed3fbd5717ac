/*
 * Eases the rig's X axis towards the target's back in small steps, after three gates: both
 * references set, the stick pushed far enough, and no recent drag reported by the
 * MobileVisionInput on the same object.
 */
#include "camera/orbit_recenter.h"

#include "platform/input/input.h"
#include "platform/scene/time.h"

#include <cmath>

namespace ph {

void OrbitRecenter::Describe(TypeBuilder<OrbitRecenter>& t) {
    t.Field("freeLookRig", &OrbitRecenter::freeLookRig)
        .Field("target", &OrbitRecenter::target)
        .Field("delay", &OrbitRecenter::delay)
        .Field("rate", &OrbitRecenter::rate)
        .Field("minInput", &OrbitRecenter::minInput);
}

void OrbitRecenter::OnTick() {
    FreeLookRig* rig = freeLookRig.get();
    const Transform* t = target.get();
    if (!rig || !t) return;
    const Vec2 stick(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    if (glm::length(stick) < minInput) return;
    if (const MobileVisionInput* look = GetComponent<MobileVisionInput>();
        look && Time::time() - look->lastDragTime() < delay)
        return;
    const float behind = rig->XAxisBehind(t->forward());
    // Takes the short way round: from 10 to 350 degrees the gap is -20, not 340. The clamp below
    // prevents overshoot on long frames.
    const float gap = std::remainder(behind - rig->xAxisValue, 360.f);
    rig->xAxisValue += gap * Clamp01(rate * Time::deltaTime());
}

}  // namespace ph
