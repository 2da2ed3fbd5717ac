/*
 * Hands the MainCamera tag to one named camera and makes sure it can draw.
 */
#include "app/view_select.h"

#include "platform/render/camera.h"

namespace ph {

bool SelectView(Scene& scene, const std::string& name) {
    GameObject* target = scene.FindIncludingInactive("View_" + name);
    if (!target) target = scene.FindIncludingInactive(name);
    Camera* camera = target ? target->GetComponent<Camera>() : nullptr;
    // Nothing has been changed yet, so a wrong name leaves the scene as it was.
    if (!camera) return false;
    for (GameObject* other : scene.FindAllWithTag("MainCamera"))
        if (other != target) other->SetTag("Untagged");
    // An inactive ancestor would keep the camera inactive.
    for (Transform* t = &target->transform(); t; t = t->parent()) t->gameObject().SetActive(true);
    target->SetTag("MainCamera");
    camera->SetEnabled(true);
    return true;
}

}  // namespace ph
