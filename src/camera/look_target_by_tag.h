#pragma once
// What the camera looks at: TryFindTarget casts a ray through the middle of the screen and, when
// it hits a collider with one of `targetTag`'s tags, remembers that object and plants the flag
// marker on the hit point. A hit on anything else hides the flag and forgets the object; a ray
// into nothing changes nothing.

#include "platform/physics/raycast_hit.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>
#include <vector>

namespace ph {

class LookTargetByTag : public Component {
public:
    static inline LookTargetByTag* instance = nullptr;

    Ref<Camera> lookCamera;
    float targetDis = 10.f;  // metres, the ray's length
    std::vector<std::string> targetTag;
    TemplateRef flagPre;         // the flag marker; may be empty
    Ref<GameObject> flag;        // the marker instance, made at start
    Ref<GameObject> lookObject;  // the object of the last accepted hit
    // The last accepted hit. Its object, collider and body pointers are cleared once stored, since
    // they would outlive the frame; lookObject holds the object safely.
    RaycastHit hit;

    static void Describe(TypeBuilder<LookTargetByTag>& t);

    void TryFindTarget();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace ph
