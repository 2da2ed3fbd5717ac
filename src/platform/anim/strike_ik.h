#pragma once
// Full-body strike solver: while enabled, moves the hand bone from where the animation put it
// towards the target, at most maxReach metres, by weight. With weightLayer >= 0 the weight is also
// scaled by that layer's weight on the Animator of this object or above, so the reach follows the
// strike layer the game raises while striking.

#include "platform/anim/ik_pose.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <string>

namespace ph {

class StrikeIK : public Component {
public:
    Ref<Transform> target;
    float weight = 1.f;     // 0..1
    std::string handPath;   // hand bone below this object; "" = this object
    float maxReach = 0.6f;  // metres, >= 0
    int weightLayer = -1;   // animator layer whose weight scales the reach; -1 = none

    static void Describe(TypeBuilder<StrikeIK>& t);

    void SetTarget(Transform* t) {
        target = t ? Ref<Transform>(t, t->gameObject().lifeToken()) : Ref<Transform>();
    }
    Transform* hand();

    void OnLateTick() override;
    void OnDisable() override;

private:
    Ref<Transform> hand_;
    SolvedPosition solved_;
};

}  // namespace ph
