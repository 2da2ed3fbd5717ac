#pragma once
// A self-contained orbit: a finger dragging on the free part of the screen moves a target yaw and
// pitch by pointerSensitivity degrees per frame (the pitch held within angleRange), and two pivots
// ease towards them: `target` turns about its y axis (yaw), this object about its own x (pitch).
// A finger that rests re-anchors the drag, so moving again turns the way it now moves.

#include "camera/camera_fingers.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

struct MouseSettings {
    int mouseButtonID = 0;
    float pointerSensitivity = 6.f;  // degrees per dragged frame
    float wheelSensitivity = 10.f;

    static constexpr const char* kStructName = "MouseSettings";
    static void Describe(StructBuilder<MouseSettings>& b) {
        b.Field("mouseButtonID", &MouseSettings::mouseButtonID)
            .Field("pointerSensitivity", &MouseSettings::pointerSensitivity)
            .Field("wheelSensitivity", &MouseSettings::wheelSensitivity);
    }
};

struct Range {
    float min = 0.f;
    float max = 0.f;

    static constexpr const char* kStructName = "Range";
    static void Describe(StructBuilder<Range>& b) { b.Field("min", &Range::min).Field("max", &Range::max); }
};

class CameraSlider : public Component {
public:
    // Authored.
    Ref<Transform> target;  // the yaw pivot; this object is the pitch pivot
    MouseSettings mouseSettings;
    Range angleRange{-15.f, 15.f};  // allowed pitch, degrees
    float damper = 10.f;            // 1/s: easing towards the target angles

    Vec3 targetAngles{0.f};  // x pitch, y yaw (degrees); own Euler angles at start
    Vec2 startFingerPos{0.f};
    bool startPosFlag = true;
    Vec2 nowFingerPos{0.f};
    float xMoveDistance = 0.f;
    float yMoveDistance = 0.f;

    static void Describe(TypeBuilder<CameraSlider>& t);

    void OnStart() override;
    void OnLateTick() override { AroundByMobileInput(); }

private:
    void AroundByMobileInput();
    void GetTargetAngles(int index);

    CameraFingers fingers_;
};

}  // namespace ph
