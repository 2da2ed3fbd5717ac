#include "platform/render/free_look_rig.h"

#include "platform/scene/time.h"

#include <algorithm>
#include <cmath>

namespace ph {

void FreeLookRig::Describe(TypeBuilder<FreeLookRig>& t) {
    t.Field("follow", &FreeLookRig::follow)
        .Field("lookAt", &FreeLookRig::lookAt)
        .Field("xAxisValue", &FreeLookRig::xAxisValue)
        .Field("yAxisValue", &FreeLookRig::yAxisValue)
        .Field("orbits", &FreeLookRig::orbits)
        .Field("headingFromTarget", &FreeLookRig::headingFromTarget)
        .Field("followSurface", &FreeLookRig::followSurface)
        .Field("surfaceEase", &FreeLookRig::surfaceEase);
}

FreeLookOrbit FreeLookRig::CurrentOrbit() const {
    if (orbits.empty()) return {};
    // Orbits are listed top first; Y = 1 is the top.
    const float at = (1.f - std::clamp(yAxisValue, 0.f, 1.f)) * static_cast<float>(orbits.size() - 1);
    const size_t i = std::min(static_cast<size_t>(at), orbits.size() - 1);
    const size_t j = std::min(i + 1, orbits.size() - 1);
    const float t = at - static_cast<float>(i);
    return {Lerp(orbits[i].height, orbits[j].height, t), Lerp(orbits[i].radius, orbits[j].radius, t)};
}

namespace {

const Vec3 kWorldUp(0.f, 1.f, 0.f);

Vec3 Flatten(const Vec3& v, const Vec3& up) { return SafeNormalize(v - up * glm::dot(v, up)); }

}  // namespace

Vec3 FreeLookRig::orbitUp() const { return followSurface && surfaceStarted_ ? surfaceUp_ : kWorldUp; }

Vec3 FreeLookRig::Reference() const {
    if (followSurface && surfaceStarted_) return surfaceReference_;
    const Transform* target = follow.get();
    if (headingFromTarget && target) {
        const Vec3 f = Flatten(target->forward(), kWorldUp);
        if (f != Vec3(0.f)) return f;
    }
    return Vec3(0.f, 0.f, 1.f);
}

float FreeLookRig::XAxisBehind(const Vec3& direction) const {
    const Vec3 up = orbitUp(), reference = Reference();
    const Vec3 along = Flatten(direction, up);
    if (along == Vec3(0.f)) return xAxisValue;
    return std::atan2(glm::dot(glm::cross(reference, along), up), glm::dot(reference, along)) * kRad2Deg;
}

void FreeLookRig::FollowSurface() {
    const Transform* target = follow.get();
    const Vec3 targetUp = SafeNormalize(target->up());
    if (targetUp == Vec3(0.f)) return;
    if (!surfaceStarted_) {
        surfaceStarted_ = true;
        surfaceUp_ = targetUp;
        surfaceReference_ = Flatten(target->forward(), targetUp);
        if (surfaceReference_ == Vec3(0.f)) surfaceReference_ = Flatten(Vec3(0.f, 0.f, 1.f), targetUp);
        // Keep the view where it is: the angle-0 direction is the target's heading at the start.
        return;
    }
    // Once per frame, however often the rig is placed.
    if (easedFrame_ == Time::frameCount()) return;
    easedFrame_ = Time::frameCount();
    const float t = Clamp01(surfaceEase * Time::unscaledDeltaTime());
    Vec3 up = SafeNormalize(Lerp(surfaceUp_, targetUp, t));
    // Exactly opposite ups (a flip onto the back) have no halfway: turn about the reference.
    if (up == Vec3(0.f)) up = SafeNormalize(Lerp(surfaceUp_, targetUp, t) + surfaceReference_ * 1e-3f);
    if (up == Vec3(0.f)) return;
    // Carry the angle-0 direction through the same turn, so the view keeps its bearing.
    const Vec3 reference = Flatten(FromToRotation(surfaceUp_, up) * surfaceReference_, up);
    surfaceUp_ = up;
    if (reference != Vec3(0.f)) surfaceReference_ = reference;
}

void FreeLookRig::UpdateRig() {
    float x = std::fmod(xAxisValue + 180.f, 360.f);
    if (x < 0.f) x += 360.f;
    xAxisValue = x - 180.f;
    yAxisValue = std::clamp(yAxisValue, 0.f, 1.f);

    Transform* target = follow.get();
    if (!target) return;
    const FreeLookOrbit orbit = CurrentOrbit();
    if (followSurface) FollowSurface();
    const Vec3 up = orbitUp();
    const Vec3 back = AngleAxis(xAxisValue, up) * -Reference();
    const Vec3 position = target->position() + up * orbit.height + back * orbit.radius;
    const Transform* aim = lookAt ? lookAt.get() : target;
    const Vec3 toAim = aim->position() - position;
    if (glm::length(toAim) <= 1e-5f) {
        transform().SetPosition(position);
        return;
    }
    // The world's up, so the room never turns over; looking straight up or down (a creature on the
    // ceiling right overhead) it has no sideways part left, and the way the view leans takes over,
    // which is what the world's up gives just short of straight.
    const Vec3 dir = glm::normalize(toAim);
    Vec3 hint = kWorldUp;
    if (std::abs(dir.y) > 0.999f) hint = dir.y > 0.f ? back : -back;
    if (std::abs(glm::dot(dir, hint)) > 0.999f) hint = up;
    transform().SetPositionAndRotation(position, LookRotation(toAim, hint));
}

}  // namespace ph
