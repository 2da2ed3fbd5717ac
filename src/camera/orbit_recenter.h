#pragma once
// Brings the free-look rig round behind the creature's heading while the player walks and has not
// dragged the camera for a while, the way third-person games settle the view. A drag always wins: the
// settling waits `delay` seconds after the last one.

#include "camera/mobile_vision_input.h"
#include "platform/render/free_look_rig.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class OrbitRecenter : public Component {
public:
    // Authored.
    Ref<FreeLookRig> freeLookRig;
    Ref<Transform> target;  // whose heading the view settles behind
    float delay = 1.5f;     // s after the last drag
    float rate = 1.5f;      // 1/s: fraction of the remaining angle per second
    float minInput = 0.1f;  // joystick length below which the creature counts as standing

    static void Describe(TypeBuilder<OrbitRecenter>& t);

    void OnTick() override;
};

}  // namespace ph
