/*
 * Turns one bone towards a target in the late tick, by a share of the angle and up to a limit.
 * Each tick fetches the pose to start from, works out the turn in world space and writes it back
 * as a local rotation through the solver's saved state, which also restores the bone when there is
 * nothing to aim at.
 */
#include "platform/anim/look_at_ik.h"

#include "platform/scene/game_object.h"

#include <algorithm>

namespace ph {

void LookAtIK::Describe(TypeBuilder<LookAtIK>& t) {
    t.Field("target", &LookAtIK::target)
        .Field("weight", &LookAtIK::weight)
        .Field("headPath", &LookAtIK::headPath)
        .Field("maxAngle", &LookAtIK::maxAngle)
        .Field("forwardAxis", &LookAtIK::forwardAxis);
}

Transform* LookAtIK::head() {
    if (!head_) {
        Transform* bone = FindBone(transform(), headPath);
        if (bone) head_ = Ref<Transform>(bone, bone->gameObject().lifeToken());
    }
    return head_.get();
}

void LookAtIK::OnLateTick() {
    Transform* bone = head();
    if (!bone) return;
    const Quat base = solved_.Base(*bone);
    Transform* goal = target.get();
    const float share = Clamp01(weight);
    if (!goal || share <= 0.f) {
        solved_.Release(*bone);
        return;
    }
    const Quat parent = bone->parent() ? bone->parent()->rotation() : IdentityQuat();
    const Quat baseWorld = glm::normalize(parent * base);
    const Vec3 looking = baseWorld * forwardAxis;
    const Vec3 wanted = goal->position() - bone->position();
    const float angle = AngleBetween(looking, wanted);
    // Already aligned, or no direction to aim in: writing the base undoes last frame's turn, and
    // the division by angle below is never reached with a value near zero.
    if (angle < 1e-3f || SafeNormalize(wanted) == Vec3(0)) {
        solved_.Write(*bone, base);
        return;
    }
    // The limit applies before the weight: 90 degrees off with maxAngle 70 and weight 0.5 turns
    // 35, a slerp fraction of about 0.39.
    const float turn = std::min(angle, std::max(maxAngle, 0.f)) * share;
    const Quat delta = Slerp(IdentityQuat(), FromToRotation(looking, wanted), turn / angle);
    // The delta is a world rotation, so it goes on the left of baseWorld; the parent's inverse
    // then makes the result local.
    solved_.Write(*bone, glm::inverse(parent) * delta * baseWorld);
}

void LookAtIK::OnDisable() {
    if (Transform* bone = head_.get()) solved_.Release(*bone);
}

}  // namespace ph
