/*
 * Picks out what lies at the middle of the screen, but only when TryFindTarget is called, since
 * there is no tick here. OnStart makes the marker once, and later calls only move, show or hide
 * it.
 */
#include "camera/look_target_by_tag.h"

#include "platform/physics/physics_world.h"
#include "platform/render/screen.h"
#include "platform/scene/scene.h"

#include <algorithm>

namespace ph {

void LookTargetByTag::Describe(TypeBuilder<LookTargetByTag>& t) {
    t.Field("lookCamera", &LookTargetByTag::lookCamera)
        .Field("targetDis", &LookTargetByTag::targetDis)
        .Field("targetTag", &LookTargetByTag::targetTag)
        .Field("flagPre", &LookTargetByTag::flagPre);
}

void LookTargetByTag::OnCreate() { instance = this; }

void LookTargetByTag::OnDestroy() {
    // Another instance may have taken the pointer since, and clearing it then would lose that one.
    if (instance == this) instance = nullptr;
}

void LookTargetByTag::OnStart() {
    if (!flagPre) return;
    GameObject* made = scene()->Instantiate(flagPre, Vec3(0.f), IdentityQuat());
    if (!made) return;
    // Hidden until the first accepted hit gives it a place.
    made->SetActive(false);
    flag = made->ref();
}

void LookTargetByTag::TryFindTarget() {
    if (!lookCamera) return;
    const Vec3 middle(static_cast<float>(Screen::width() / 2), static_cast<float>(Screen::height() / 2), 0.f);
    const Ray ray = lookCamera->ScreenPointToRay(middle);
    RaycastHit found;
    if (!Physics::Raycast(*scene(), ray.origin, ray.direction, found, targetDis)) return;
    if (std::find(targetTag.begin(), targetTag.end(), found.tag) != targetTag.end()) {
        lookObject = found.object ? found.object->ref() : Ref<GameObject>();
        hit = found;
        // The tag, point and other values of the hit stay readable after these pointers go.
        hit.collider = nullptr;
        hit.object = nullptr;
        hit.rigidBody = nullptr;
        if (flag) {
            flag->transform().SetPosition(found.point);
            flag->SetActive(true);
        }
        return;
    }
    // With no tags listed no hit can be accepted, and the flag and lookObject stay as they are.
    if (targetTag.empty()) return;
    if (flag) flag->SetActive(false);
    lookObject.reset();
}

}  // namespace ph
