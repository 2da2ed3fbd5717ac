#include "platform/anim/strike_ik.h"

#include "platform/anim/animator.h"
#include "platform/scene/game_object.h"

#include <algorithm>

namespace ph {

void StrikeIK::Describe(TypeBuilder<StrikeIK>& t) {
    t.Field("target", &StrikeIK::target)
        .Field("weight", &StrikeIK::weight)
        .Field("handPath", &StrikeIK::handPath)
        .Field("maxReach", &StrikeIK::maxReach)
        .Field("weightLayer", &StrikeIK::weightLayer);
}

Transform* StrikeIK::hand() {
    if (!hand_) {
        Transform* bone = FindBone(transform(), handPath);
        if (bone) hand_ = Ref<Transform>(bone, bone->gameObject().lifeToken());
    }
    return hand_.get();
}

void StrikeIK::OnLateTick() {
    Transform* bone = hand();
    if (!bone) return;
    const Vec3 base = solved_.Base(*bone);
    float share = Clamp01(weight);
    if (weightLayer >= 0) {
        Animator* animator = gameObject().GetComponentInParent<Animator>();
        share *=
            animator && weightLayer < animator->layerCount() ? animator->GetLayerWeight(weightLayer) : 0.f;
    }
    Transform* goal = target.get();
    if (!goal || share <= 0.f) {
        solved_.Release(*bone);
        return;
    }
    const Vec3 from = bone->parent() ? bone->parent()->TransformPoint(base) : base;
    Vec3 reach = goal->position() - from;
    const float distance = glm::length(reach);
    const float limit = std::max(maxReach, 0.f);
    if (distance > limit) reach *= limit / distance;
    solved_.WriteWorld(*bone, from + reach * share);
}

void StrikeIK::OnDisable() {
    if (Transform* bone = hand_.get()) solved_.Release(*bone);
}

}  // namespace ph
