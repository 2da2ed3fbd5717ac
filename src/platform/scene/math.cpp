/*
 * Builds rotations from angles, axes and directions, takes them apart into Euler degrees again,
 * and supplies the interpolation and checks that go with them. Angles come and go in degrees and
 * become radians only around the trig and glm calls. LookRotation, FromToRotation and AngleBetween
 * rely on SafeNormalize turning a too short vector into exact zero, which they answer with
 * identity or 0 degrees.
 */
#include "platform/scene/math.h"

#include <algorithm>
#include <cmath>

namespace ph {

Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat QuatFromEuler(const Vec3& degrees) {
    return AngleAxis(degrees.y, {0, 1, 0}) * AngleAxis(degrees.x, {1, 0, 0}) *
           AngleAxis(degrees.z, {0, 0, 1});
}

float WrapAngle360(float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a < 0.f) a += 360.f;
    // Adding 360 to a tiny negative remainder such as -0.000001 rounds to exactly 360 in float,
    // which has to become 0.
    if (a >= 360.f) a -= 360.f;
    return a;
}

Vec3 EulerFromQuat(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    const Vec3 r = q * Vec3(1, 0, 0);
    const Vec3 u = q * Vec3(0, 1, 0);
    // Rounding can push f.y just past 1, where asin gives NaN.
    const float pitch = std::asin(std::clamp(-f.y, -1.f, 1.f));
    float yaw, roll;
    if (std::abs(f.y) < 0.9999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-r.z, r.x);
        roll = 0.f;
    }
    return {WrapAngle360(pitch * kRad2Deg), WrapAngle360(yaw * kRad2Deg), WrapAngle360(roll * kRad2Deg)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 f = SafeNormalize(forward);
    if (f == Vec3(0)) return IdentityQuat();
    Vec3 r = glm::cross(up, f);
    // With up parallel to forward the cross product vanishes, so a world axis that is not close to
    // forward stands in for up.
    if (glm::length(r) < 1e-5f) r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: x right, y up, z forward
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = SafeNormalize(from), b = SafeNormalize(to);
    if (a == Vec3(0) || b == Vec3(0)) return IdentityQuat();
    const float d = glm::dot(a, b);
    if (d > 0.99999f) return IdentityQuat();
    if (d < -0.99999f) {
        // Opposite directions have a zero cross product and no unique axis, so any perpendicular
        // to a serves; the y axis steps in when a lies along x.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    const Vec3 c = glm::cross(a, b);
    // This is the half-angle quaternion up to scale: at 90 degrees d is 0 and c has length 1, so
    // normalising gives w = 0.707.
    return glm::normalize(Quat(1.f + d, c.x, c.y, c.z));
}

Vec3 SafeNormalize(const Vec3& v) {
    const float len = glm::length(v);
    return len < 0.00001f ? Vec3(0) : v / len;
}

Vec2 SafeNormalize(const Vec2& v) {
    const float len = glm::length(v);
    return len < 0.00001f ? Vec2(0) : v / len;
}

float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float AngleBetween(const Vec3& a, const Vec3& b) {
    const Vec3 na = SafeNormalize(a), nb = SafeNormalize(b);
    if (na == Vec3(0) || nb == Vec3(0)) return 0.f;
    return std::acos(std::clamp(glm::dot(na, nb), -1.f, 1.f)) * kRad2Deg;
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace ph
