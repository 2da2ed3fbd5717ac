#include "camera/mobile_vision_input.h"

#include "platform/scene/time.h"

#include <cmath>

namespace ph {

void MobileVisionInput::Describe(TypeBuilder<MobileVisionInput>& t) {
    t.Field("freeLookRig", &MobileVisionInput::freeLookRig)
        .Field("xSpeed", &MobileVisionInput::xSpeed)
        .Field("ySpeed", &MobileVisionInput::ySpeed);
}

MobileVisionInput* MobileVisionInput::Of(Scene& scene) {
    for (GameObject* o : scene.FindAllWithTag("MainCamera"))
        if (auto* m = o->GetComponent<MobileVisionInput>()) return m;
    return nullptr;
}

void MobileVisionInput::OnTick() {
    fingers_.Update();
    const int count = Input::touchCount();
    if (count == 0) return;
    // One finger drags itself; with more, the first is steering and the second looks around.
    const Touch touch = Input::GetTouch(count == 1 ? 0 : 1);
    if (!fingers_.Free(touch)) return;
    // The touch's own position: the pointer follows whichever finger moved last.
    if (touch.phase == TouchPhase::Began) lastPos = Vec3(touch.position, 0.f);
    if (touch.phase == TouchPhase::Moved) MoveVision(touch);
}

void MobileVisionInput::MoveVision(const Touch& touch) {
    FreeLookRig* rig = freeLookRig.get();
    const float dx = touch.position.x - lastPos.x, dy = touch.position.y - lastPos.y;
    lastPos = Vec3(touch.position, 0.f);
    if (!rig) return;
    if (std::abs(dx) > std::abs(dy)) {
        rig->xAxisValue += dx < 0.f ? -xSpeed : xSpeed;
    } else if (dy != 0.f) {
        // Moving the finger down raises the camera.
        rig->yAxisValue += dy < 0.f ? ySpeed : -ySpeed;
    }
    lastDragTime_ = Time::time();
}

}  // namespace ph
