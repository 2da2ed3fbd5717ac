#pragma once
// Shared maths types. World units are metres, y is up; in an object's own frame x is right and
// z is forward, and a positive angle about +y turns forward towards right.

#define GLM_FORCE_RADIANS
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ph {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // careful: glm's constructor is Quat(w, x, y, z)

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;

inline Quat IdentityQuat() { return Quat(1.f, 0.f, 0.f, 0.f); }

// Euler angles in degrees (pitch x, yaw y, roll z), composed as yaw * pitch * roll.
Quat QuatFromEuler(const Vec3& degrees);
// The inverse of QuatFromEuler, each angle in 0..360.
Vec3 EulerFromQuat(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation that looks along forward with the given up (forward must be non-zero).
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Shortest rotation taking direction from onto direction to.
Quat FromToRotation(const Vec3& from, const Vec3& to);

// Vectors shorter than 0.00001 normalise to zero.
Vec3 SafeNormalize(const Vec3& v);
Vec2 SafeNormalize(const Vec2& v);

// a + (b - a) * t with t clamped to 0..1.
float Lerp(float a, float b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);
float Clamp01(float t);
// Angle in 0..360.
float WrapAngle360(float degrees);
// Unsigned angle between two directions, degrees.
float AngleBetween(const Vec3& a, const Vec3& b);
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

}  // namespace ph
