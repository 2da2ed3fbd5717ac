/*
 * Pulls a hand bone towards a target in the late tick, either by moving the bone itself or by
 * rotating the two bones above it. Each tick restores or fetches the animated pose, scales the
 * weight, limits the reach and passes the resulting world point to one of the two methods. The
 * saved rotations serve only the bending way and the saved position only the other, so bendArm
 * selects which of them is used and released.
 */
#include "platform/anim/strike_ik.h"

#include "platform/anim/animator.h"
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cmath>

namespace ph {

void StrikeIK::Describe(TypeBuilder<StrikeIK>& t) {
    t.Field("target", &StrikeIK::target)
        .Field("weight", &StrikeIK::weight)
        .Field("handPath", &StrikeIK::handPath)
        .Field("maxReach", &StrikeIK::maxReach)
        .Field("weightLayer", &StrikeIK::weightLayer)
        .Field("bendArm", &StrikeIK::bendArm)
        .Field("targetOffset", &StrikeIK::targetOffset);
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
    Transform* fore = bendArm ? bone->parent() : nullptr;
    Transform* upper = fore ? fore->parent() : nullptr;
    if (bendArm && !upper) return;
    // Every frame starts from the animated pose, not from last frame's solution.
    Vec3 base{0.f};
    if (bendArm) {
        // Both bones must be back in their base pose before the hand's world position is read
        // below, or the reach would be measured from last frame's result.
        fore->SetLocalRotation(fore_.Base(*fore));
        upper->SetLocalRotation(upper_.Base(*upper));
    } else {
        base = solved_.Base(*bone);
    }
    float share = Clamp01(weight);
    if (weightLayer >= 0) {
        Animator* animator = gameObject().GetComponentInParent<Animator>();
        // Without an Animator, or with a layer index past its last layer, the share becomes 0 and
        // the pose is released.
        share *=
            animator && weightLayer < animator->layerCount() ? animator->GetLayerWeight(weightLayer) : 0.f;
    }
    Transform* goal = target.get();
    if (!goal || share <= 0.f) {
        Release();
        return;
    }
    // When the hand itself is moved, the bone may still hold last frame's position, so the start
    // is computed from base instead of read from the bone.
    const Vec3 from = bendArm          ? bone->position()
                      : bone->parent() ? bone->parent()->TransformPoint(base)
                                       : base;
    Vec3 reach = goal->position() + targetOffset - from;
    const float distance = glm::length(reach);
    const float limit = std::max(maxReach, 0.f);
    // With maxReach 0.6 and a target 1.0 away, reach shrinks to 0.6; a share of 0.5 then moves the
    // hand 0.3.
    if (distance > limit) reach *= limit / distance;
    if (bendArm) {
        BendTowards(*bone, from + reach * share);
    } else {
        solved_.WriteWorld(*bone, from + reach * share);
    }
}

void StrikeIK::BendTowards(Transform& hand, const Vec3& goal) {
    Transform& fore = *hand.parent();
    Transform& upper = *fore.parent();
    const Vec3 a = upper.position(), b = fore.position(), c = hand.position();
    const float l1 = glm::distance(a, b), l2 = glm::distance(b, c);
    const Vec3 toGoal = goal - a;
    const float d = glm::length(toGoal);
    if (l1 < 1e-5f || l2 < 1e-5f || d < 1e-5f) return;
    const Vec3 u = toGoal / d;
    // The elbow stays on the side it is bent to; a straight arm bends about the axis it would turn on.
    Vec3 side = (b - a) - u * glm::dot(b - a, u);
    if (glm::length(side) < 1e-4f) side = glm::cross(glm::cross(u, c - a), u);
    // Even the hand lies on the line to the goal, so any perpendicular will do; X replaces Y when
    // u is nearly vertical, as that cross product would nearly vanish.
    if (glm::length(side) < 1e-4f) side = glm::cross(u, std::abs(u.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    side = glm::normalize(side);
    // Keeps the triangle solvable: bones of 0.3 and 0.25 with a goal at 0.7 use 0.55, which gives
    // cosA = 1, a straight arm.
    const float reachable = std::clamp(d, std::abs(l1 - l2), l1 + l2);
    const float cosA =
        std::clamp((l1 * l1 + reachable * reachable - l2 * l2) / (2.f * l1 * reachable), -1.f, 1.f);
    const Vec3 elbow = a + u * (l1 * cosA) + side * (l1 * std::sqrt(std::max(0.f, 1.f - cosA * cosA)));

    const Quat upperParent = upper.parent() ? upper.parent()->rotation() : IdentityQuat();
    const Quat upperWorld = FromToRotation(b - a, elbow - a) * upper.rotation();
    upper_.Write(upper, glm::normalize(glm::inverse(upperParent) * upperWorld));
    // Read after the upper arm is written, because that turn has carried the forearm and hand
    // along; the forearm's turn starts from these new positions.
    const Vec3 bent = fore.position();
    const Quat foreWorld = FromToRotation(hand.position() - bent, goal - bent) * fore.rotation();
    fore_.Write(fore, glm::normalize(glm::inverse(upper.rotation()) * foreWorld));
}

void StrikeIK::Release() {
    if (!bendArm) {
        if (Transform* bone = hand_.get()) solved_.Release(*bone);
        return;
    }
    // Uses the stored hand reference and does no lookup: if the hand was never found, nothing was
    // written.
    Transform* fore = hand_ ? hand_->parent() : nullptr;
    Transform* upper = fore ? fore->parent() : nullptr;
    if (fore) fore_.Release(*fore);
    if (upper) upper_.Release(*upper);
}

void StrikeIK::OnDisable() { Release(); }

}  // namespace ph
