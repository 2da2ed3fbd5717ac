#pragma once
// Full-body strike solver: while enabled, moves the hand bone from where the animation put it
// towards the target, at most maxReach metres, by weight. With weightLayer >= 0 the weight is also
// scaled by that layer's weight on the Animator of this object or above, so the reach follows the
// strike layer the game raises while striking.
//
// bendArm set: the hand gets there by turning the two bones above it (upper arm and forearm) in the
// plane they bend in as animated, so the arm stays in one piece; a goal beyond the arm's length
// gets the arm stretched straight towards it. Otherwise the hand bone itself is moved.

#include "platform/anim/ik_pose.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>

namespace ph {

class StrikeIK : public Component {
public:
    Ref<Transform> target;
    float weight = 1.f;      // 0..1
    std::string handPath;    // hand bone below this object; "" = this object
    float maxReach = 0.6f;   // metres, >= 0
    int weightLayer = -1;    // animator layer whose weight scales the reach; -1 = none
    bool bendArm = false;    // reach by bending the hand's parent and grandparent bones
    Vec3 targetOffset{0.f};  // metres, world axes: the hand bone aims this far from the target

    static void Describe(TypeBuilder<StrikeIK>& t);

    void SetTarget(Transform* t) {
        target = t ? Ref<Transform>(t, t->gameObject().lifeToken()) : Ref<Transform>();
    }
    Transform* hand();

    void OnLateTick() override;
    void OnDisable() override;

private:
    void Release();
    void BendTowards(Transform& hand, const Vec3& goal);

    Ref<Transform> hand_;
    SolvedPosition solved_;
    SolvedRotation upper_, fore_;  // bendArm: the upper arm's and the forearm's rotations
};

}  // namespace ph
