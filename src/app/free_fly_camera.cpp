/*
 * Replaces the main camera's rig with free flight. Attach switches off the rigs and adds the
 * component, OnStart reads the camera's present angles, and each late tick applies drags and then
 * keys, so movement follows the heading just set.
 */
#include "app/free_fly_camera.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/free_look_rig.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <algorithm>

namespace ph {

void FreeFlyCamera::Describe(TypeBuilder<FreeFlyCamera>& t) {
    t.Field("speed", &FreeFlyCamera::speed).Field("degreesPerPixel", &FreeFlyCamera::degreesPerPixel);
}

bool FreeFlyCamera::Attach(Scene& scene) {
    Camera* camera = Camera::Main(scene);
    if (!camera) return false;
    GameObject& object = camera->gameObject();
    // Rigs on the camera or above it would pull it back every late tick.
    for (Transform* t = &object.transform(); t; t = t->parent())
        if (auto* rig = t->gameObject().GetComponent<FreeLookRig>()) rig->SetEnabled(false);
    object.transform().SetParent(nullptr, true);
    // A second component would move the camera twice per tick.
    if (!object.GetComponent<FreeFlyCamera>()) object.AddComponent<FreeFlyCamera>();
    return true;
}

void FreeFlyCamera::OnStart() {
    const Vec3 e = transform().eulerAngles();
    // Brings pitch into the signed range the clamp in OnLateTick expects: 350 becomes -10, where
    // unconverted it would jump to 89 on the first drag.
    pitch_ = e.x > 180.f ? e.x - 360.f : e.x;
    yaw_ = e.y;
}

void FreeFlyCamera::OnLateTick() {
    for (const Touch& t : Input::touches()) {
        if (t.phase != TouchPhase::Moved || Input::IsPointerOverUI(t.fingerId)) continue;
        yaw_ += t.deltaPosition.x * degreesPerPixel;
        pitch_ = std::clamp(pitch_ - t.deltaPosition.y * degreesPerPixel, -89.f, 89.f);
        // One finger steers per tick; further moving touches are ignored.
        break;
    }
    transform().SetRotation(QuatFromEuler({pitch_, yaw_, 0.f}));

    Vec3 move(0.f);
    if (Input::GetKey(Key::W) || Input::GetKey(Key::Up)) move.z += 1.f;
    if (Input::GetKey(Key::S) || Input::GetKey(Key::Down)) move.z -= 1.f;
    if (Input::GetKey(Key::D) || Input::GetKey(Key::Right)) move.x += 1.f;
    if (Input::GetKey(Key::A) || Input::GetKey(Key::Left)) move.x -= 1.f;
    if (Input::GetKey(Key::E)) move.y += 1.f;
    if (Input::GetKey(Key::Q)) move.y -= 1.f;
    const float fast = Input::GetKey(Key::LeftShift) ? 4.f : 1.f;
    // Only x and z turn with the camera, so E and Q stay vertical at any pitch. Normalizing keeps
    // W+D, length 1.41, no faster than W alone.
    const Vec3 world = transform().rotation() * Vec3(move.x, 0.f, move.z) + Vec3(0.f, move.y, 0.f);
    transform().SetPosition(transform().position() +
                            SafeNormalize(world) * speed * fast * Time::unscaledDeltaTime());
}

}  // namespace ph
