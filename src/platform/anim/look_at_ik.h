#pragma once
// Look-at solver: in the late tick, after the animator has posed the rig, turns the head bone so
// its looking axis points at the target, at most maxAngle degrees away from its animated pose.
// Enable and disable it through the component's enabled flag; disabling puts the head back.

#include "platform/anim/ik_pose.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>

namespace ph {

class LookAtIK : public Component {
public:
    Ref<Transform> target;
    float weight = 1.f;         // 0..1: share of the turn towards the target
    std::string headPath;       // head bone below this object; "" = this object
    float maxAngle = 70.f;      // degrees, >= 0
    Vec3 forwardAxis{0, 0, 1};  // the head's looking axis in its own frame

    static void Describe(TypeBuilder<LookAtIK>& t);

    void SetTarget(Transform* t) {
        target = t ? Ref<Transform>(t, t->gameObject().lifeToken()) : Ref<Transform>();
    }
    Transform* head();

    void OnLateTick() override;
    void OnDisable() override;

private:
    Ref<Transform> head_;
    SolvedRotation solved_;
};

}  // namespace ph
