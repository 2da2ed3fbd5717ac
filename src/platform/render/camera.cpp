/*
 * Converts points between world, viewport and screen space for one camera, and keeps the camera in
 * the scene's RenderRegistry while it is enabled, which is the list Main() searches. World points
 * pass through the view and projection matrices to the viewport, then through pixelRect() to
 * pixels. The way back scales by the view's half extents instead of inverting the projection, so
 * both directions must clamp the field of view alike. Matrices are rebuilt on each call from the
 * current fields, transform and Screen size.
 */
#include "platform/render/camera.h"

#include "platform/render/render_registry.h"
#include "platform/render/screen.h"

#include <algorithm>
#include <cmath>

namespace ph {

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("depth", &Camera::depth)
        .Field("rect", &Camera::rect)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize);
}

Camera* Camera::Main(Scene& scene) {
    auto* registry = scene.GetSystem<RenderRegistry>();
    if (!registry) return nullptr;
    for (Camera* c : registry->cameras)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

Vec4 Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    // The far edges are clamped on their own, so a rectangle hanging off the screen is cut, not
    // shifted: x 0.75 with width 0.5 gives x0 = 0.75 and x1 = 1, a quarter of the screen.
    const float x1 = std::clamp(rect.x + rect.z, 0.f, 1.f), y1 = std::clamp(rect.y + rect.w, 0.f, 1.f);
    // The one-pixel minimum keeps aspect() and ScreenToViewportPoint from dividing by zero when
    // the rectangle is empty.
    return {x0 * w, y0 * h, std::max((x1 - x0) * w, 1.f), std::max((y1 - y0) * h, 1.f)};
}

float Camera::aspect() const {
    const Vec4 r = pixelRect();
    return r.z / r.w;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Our cameras look along +z; GL's look along -z. Mirror z after undoing the pose.
    glm::mat4 pose = glm::mat4_cast(transform().rotation());
    pose[3] = Vec4(transform().position(), 1.f);
    glm::mat4 flip(1.f);
    flip[2][2] = -1.f;
    return flip * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
    // Near is kept above zero and far is pushed past it, so equal or swapped planes do not
    // collapse or reverse the depth range.
    const float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(std::clamp(fieldOfView, 1e-2f, 179.f) * kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
    Vec4 clip = projectionMatrix() * view;
    // A point in the camera's plane has no projection; keep it finite.
    if (std::abs(clip.w) < 1e-7f) clip.w = clip.w < 0.f ? -1e-7f : 1e-7f;
    const Vec3 ndc = Vec3(clip) / clip.w;
    // z comes from view space, not from clip depth, so ViewportToWorldPoint can take it back as a
    // plain distance; the minus undoes GL's -z forward.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    const Vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    const Vec4 r = pixelRect();
    return {(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    const float ndcX = v.x * 2.f - 1.f, ndcY = v.y * 2.f - 1.f;
    Vec3 view;
    if (orthographic) {
        view = {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, -v.z};
    } else {
        const float t = std::tan(std::clamp(fieldOfView, 1e-2f, 179.f) * kDeg2Rad * 0.5f);
        // The half extents grow with distance: at 90 degrees t is 1, so viewport y = 1 at z = 10
        // lies 10 above the axis. At z = 0 every point falls on the camera itself.
        view = {ndcX * t * aspect() * v.z, ndcY * t * v.z, -v.z};
    }
    return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(view, 1.f));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vec3& v) const {
    const float n = std::max(nearClipPlane, 1e-4f);
    const Vec3 nearPoint = ViewportToWorldPoint({v.x, v.y, n});
    // A second point one metre deeper gives the direction: it fans out in perspective and stays
    // parallel to the camera's forward when orthographic.
    const Vec3 farPoint = ViewportToWorldPoint({v.x, v.y, n + 1.f});
    return Ray{nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vec3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::OnEnable() {
    auto& r = RenderRegistry::Of(*scene());
    r.Add(r.cameras, this);
}

void Camera::OnDisable() {
    if (auto* r = scene()->GetSystem<RenderRegistry>()) r->Remove(r->cameras, this);
}

}  // namespace ph
