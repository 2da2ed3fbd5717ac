#pragma once
// Finger drags on the free part of the screen step the free-look rig's axes: each dragged frame moves
// the X axis (around the creature) or the Y axis (up and down the rig) by a fixed step, whichever way
// the finger moved more. With one finger that finger drags; with two or more the second one does
// (the first is on the joystick). A finger that started on a control never drags.

#include "camera/camera_fingers.h"
#include "platform/render/free_look_rig.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class MobileVisionInput : public Component {
public:
    // Authored.
    Ref<FreeLookRig> freeLookRig;
    Vec3 lastPos{0.f};   // pointer position at the previous drag step, pixels (z unused)
    float xSpeed = 4.f;  // degrees of the X axis per dragged frame
    float ySpeed = 2.f;  // of the Y axis per dragged frame (the rig clamps it to 0..1)

    static void Describe(TypeBuilder<MobileVisionInput>& t);

    // Game time of the last drag step; other camera behaviours wait for the player to let go.
    float lastDragTime() const { return lastDragTime_; }
    static MobileVisionInput* Of(Scene& scene);

    void OnTick() override;

private:
    void MoveVision(const Touch& touch);

    CameraFingers fingers_;
    float lastDragTime_ = -1e9f;
};

}  // namespace ph
