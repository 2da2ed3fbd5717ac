#include "platform/render/free_look_rig.h"

#include <algorithm>
#include <cmath>

namespace ph {

void FreeLookRig::Describe(TypeBuilder<FreeLookRig>& t) {
    t.Field("follow", &FreeLookRig::follow)
        .Field("lookAt", &FreeLookRig::lookAt)
        .Field("xAxisValue", &FreeLookRig::xAxisValue)
        .Field("yAxisValue", &FreeLookRig::yAxisValue)
        .Field("orbits", &FreeLookRig::orbits)
        .Field("headingFromTarget", &FreeLookRig::headingFromTarget);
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

void FreeLookRig::UpdateRig() {
    float x = std::fmod(xAxisValue + 180.f, 360.f);
    if (x < 0.f) x += 360.f;
    xAxisValue = x - 180.f;
    yAxisValue = std::clamp(yAxisValue, 0.f, 1.f);

    Transform* target = follow.get();
    if (!target) return;
    const FreeLookOrbit orbit = CurrentOrbit();
    float heading = 0.f;
    if (headingFromTarget) {
        const Vec3 f = target->forward();
        if (std::abs(f.x) + std::abs(f.z) > 1e-5f) heading = std::atan2(f.x, f.z) * kRad2Deg;
    }
    const Quat around = AngleAxis(heading + xAxisValue, Vec3(0, 1, 0));
    const Vec3 position = target->position() + Vec3(0, orbit.height, 0) + around * Vec3(0, 0, -orbit.radius);
    const Transform* aim = lookAt ? lookAt.get() : target;
    const Vec3 toAim = aim->position() - position;
    if (glm::length(toAim) > 1e-5f)
        transform().SetPositionAndRotation(position, LookRotation(toAim, Vec3(0, 1, 0)));
    else
        transform().SetPosition(position);
}

}  // namespace ph
