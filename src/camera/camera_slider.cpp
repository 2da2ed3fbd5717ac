/*
 * Turns one finger's drag into target angles and eases two transforms towards them. Each late tick
 * refreshes the finger list, picks a touch, lets GetTargetAngles move the targets, then blends the
 * rotations. The easing runs only on ticks with a touch down; otherwise both pivots hold still.
 */
#include "camera/camera_slider.h"

#include "platform/input/input.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/time.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ph {
namespace {

// Normalised lerp along the shorter way round.
Quat Nlerp(const Quat& from, Quat to, float t) {
    // q and -q are the same rotation; without the flip a negative dot would blend the long way
    // round.
    if (glm::dot(from, to) < 0.f) to = -to;
    return glm::normalize(from * (1.f - t) + to * t);
}

}  // namespace

void CameraSlider::Describe(TypeBuilder<CameraSlider>& t) {
    t.Field("target", &CameraSlider::target)
        .Field("mouseSettings", &CameraSlider::mouseSettings)
        .Field("angleRange", &CameraSlider::angleRange)
        .Field("damper", &CameraSlider::damper);
}

void CameraSlider::OnStart() {
    targetAngles = transform().eulerAngles();
    // Read back in 0..360; the pitch range is about level, so a slight upward tilt (350) is -10.
    if (targetAngles.x > 180.f) targetAngles.x -= 360.f;
}

void CameraSlider::AroundByMobileInput() {
    fingers_.Update();
    const int count = Input::touchCount();
    if (count == 0) return;
    // The second touch steers only when the first is not free, as with a thumb on the joystick;
    // later ones are not read.
    const bool free0 = fingers_.Free(Input::GetTouch(0));
    if (count == 1) {
        if (free0) GetTargetAngles(0);
    } else if (!free0) {
        if (fingers_.Free(Input::GetTouch(1))) GetTargetAngles(1);
    } else {
        GetTargetAngles(0);
    }

    const float t = Clamp01(damper * Time::deltaTime());
    if (Transform* yaw = target.get()) {
        // Only y is replaced, so the yaw pivot keeps its own x and z.
        const Vec3 e = yaw->eulerAngles();
        yaw->SetRotation(Nlerp(yaw->rotation(), QuatFromEuler(Vec3(e.x, targetAngles.y, e.z)), t));
    }
    const Vec3 own = transform().eulerAngles();
    const Quat pitchGoal = QuatFromEuler(Vec3(targetAngles.x, own.y, own.z));
    transform().SetRotation(Nlerp(transform().rotation(), pitchGoal, t));
}

void CameraSlider::GetTargetAngles(int index) {
    const Touch touch = Input::GetTouch(index);
    if (touch.phase == TouchPhase::Began && startPosFlag) {
        startFingerPos = nowFingerPos = touch.position;
        startPosFlag = false;
    }
    if (touch.phase == TouchPhase::Ended) startPosFlag = true;
    if (touch.phase == TouchPhase::Stationary) startFingerPos = nowFingerPos = touch.position;
    if (touch.phase != TouchPhase::Moved) return;

    nowFingerPos = touch.position;
    xMoveDistance = std::abs(nowFingerPos.x - startFingerPos.x);
    yMoveDistance = std::abs(nowFingerPos.y - startFingerPos.y);
    // The larger offset from the anchor picks the one axis that turns; a tie goes to yaw.
    if (xMoveDistance >= yMoveDistance) {
        // Already non-negative, so this caps it at 1: at sensitivity 6, an offset of 0.5 turns 3
        // degrees and one of 40 turns 6.
        xMoveDistance = std::clamp(xMoveDistance, -1.f, 1.f);
        const float step = xMoveDistance * mouseSettings.pointerSensitivity;
        targetAngles.y += nowFingerPos.x - startFingerPos.x >= 0.f ? step : -step;
        Debug::Log("zzzX轴方向旋转" + std::to_string(targetAngles.y));
    } else {
        yMoveDistance = std::clamp(yMoveDistance, -1.f, 1.f);
        const float step = yMoveDistance * mouseSettings.pointerSensitivity;
        targetAngles.x += nowFingerPos.y - startFingerPos.y >= 0.f ? -step : step;
        // With the default range, 12 plus a step of 6 stops at 15.
        targetAngles.x = std::clamp(targetAngles.x, angleRange.min, angleRange.max);
        Debug::Log("zzzY轴方向旋转" + std::to_string(targetAngles.x));
    }
}

}  // namespace ph
