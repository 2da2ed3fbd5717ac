#pragma once
// The third-person orbit rig: it places its object on a ring around `follow` and turns it to look at
// `lookAt` (or `follow`), every late tick, with plain maths (works headless).
//
// Three orbits (top, middle, bottom), each a height above the follow target and a radius around it.
// yAxisValue picks the ring: 0 is the bottom orbit, 0.5 the middle, 1 the top, blended linearly in
// between; it is clamped to 0..1. xAxisValue is the angle around the target in degrees, wrapped into
// -180..180: at 0 the rig sits behind the target (towards -z, or behind the target's own heading with
// headingFromTarget), and a positive angle swings the view to the right.
//
// With followSurface the rings stand on the target's own up axis instead of the world's (a creature
// on a wall or a ceiling): the rig eases its up towards the target's at surfaceEase per second and
// carries its angle-0 direction along with that turn, so the view neither flips nor spins while the
// target walks from the floor onto a wall. The camera keeps the world's up as far as it can.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <cstdint>
#include <vector>

namespace ph {

struct FreeLookOrbit {
    float height = 0.f;  // metres above the follow target
    float radius = 1.f;  // metres from its vertical axis

    static constexpr const char* kStructName = "FreeLookOrbit";
    static void Describe(StructBuilder<FreeLookOrbit>& b) {
        b.Field("height", &FreeLookOrbit::height).Field("radius", &FreeLookOrbit::radius);
    }
};

class FreeLookRig : public Component {
public:
    static constexpr int kTop = 0, kMiddle = 1, kBottom = 2;

    // Authored.
    Ref<Transform> follow;
    Ref<Transform> lookAt;                                                        // empty: look at follow
    float xAxisValue = 0.f;                                                       // degrees
    float yAxisValue = 0.5f;                                                      // 0..1
    std::vector<FreeLookOrbit> orbits{{4.5f, 1.75f}, {2.5f, 3.f}, {0.4f, 1.3f}};  // top, middle, bottom
    bool headingFromTarget = false;  // measure the X angle from follow's heading instead of world +z
    bool followSurface = false;      // orbit about follow's own up (see above)
    float surfaceEase = 4.f;         // 1/s: how fast the orbit's up follows the target's
    // Another component places the rig (calls UpdateRig itself, e.g. to adjust the result in the same
    // late tick); the rig's own late tick then does nothing.
    bool driven = false;

    static void Describe(TypeBuilder<FreeLookRig>& t);

    // The orbit at the current Y value (height, radius), after clamping.
    FreeLookOrbit CurrentOrbit() const;
    // Wraps and clamps the axes, then places and turns the object. Does nothing without follow.
    void UpdateRig();
    // The orbit's up axis and its angle-0 direction (world +z, follow's heading, or the carried
    // direction of followSurface).
    Vec3 orbitUp() const;
    // The X axis value that would put the rig straight behind a direction (degrees, -180..180).
    float XAxisBehind(const Vec3& direction) const;

    void OnLateTick() override {
        if (!driven) UpdateRig();
    }

private:
    Vec3 Reference() const;
    void FollowSurface();

    bool surfaceStarted_ = false;
    Vec3 surfaceUp_{0.f, 1.f, 0.f};
    Vec3 surfaceReference_{0.f, 0.f, 1.f};
    uint64_t easedFrame_ = ~uint64_t{0};
};

}  // namespace ph
