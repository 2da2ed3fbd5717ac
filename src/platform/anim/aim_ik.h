#pragma once
// Aim solver. The game only looks it up on the rigs; it carries its settings and poses nothing.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class AimIK : public Component {
public:
    Ref<Transform> target;
    float weight = 1.f;  // 0..1

    static void Describe(TypeBuilder<AimIK>& t) {
        t.Field("target", &AimIK::target).Field("weight", &AimIK::weight);
    }
};

}  // namespace ph
