#include "platform/render/blob_shadow.h"

#include "platform/render/render_registry.h"

#include <algorithm>
#include <cmath>

namespace ph {

namespace {
// Lifted off the surface by a share of its size (at least this), the disc never fights the surface
// for depth, and a big one clears the rugs, which lie on the floor without colliders.
constexpr float kMinLift = 0.002f;
constexpr float kLiftShare = 0.05f;
// At the end of its reach the disc is this much wider than on the surface (the light spreads).
constexpr float kSpread = 0.6f;
}  // namespace

void BlobShadow::Describe(TypeBuilder<BlobShadow>& t) {
    t.Field("radius", &BlobShadow::radius)
        .Field("reach", &BlobShadow::reach)
        .Field("opacity", &BlobShadow::opacity)
        .Field("alongBody", &BlobShadow::alongBody)
        .Field("offset", &BlobShadow::offset);
}

float BlobShadow::worldScale() const {
    const Vec3 s = glm::abs(transform().lossyScale());
    const float m = std::max({s.x, s.y, s.z});
    return std::isfinite(m) ? m : 0.f;
}

Vec3 BlobShadow::castOrigin() const { return transform().TransformPoint(offset); }

float BlobShadow::raise() const { return glm::dot(transform().position() - castOrigin(), castDirection()); }

float BlobShadow::castReach() const { return std::max(reach * worldScale() + std::max(raise(), 0.f), 0.f); }

Vec3 BlobShadow::castDirection() const {
    if (!alongBody) return Vec3(0, -1, 0);
    const Vec3 down = -transform().up();
    return IsFinite(down) && glm::dot(down, down) > 1e-6f ? glm::normalize(down) : Vec3(0, -1, 0);
}

void BlobShadow::Place(const Vec3& point, const Vec3& normal, float distance) {
    const float scale = worldScale();
    const float reachNow = std::max(reach * scale, 1e-6f);
    // Counted from the object's own origin (its feet), not from the raised cast point.
    const float t = std::clamp((distance - raise()) / reachNow, 0.f, 1.f);
    const float size = std::max(radius, 0.f) * scale * (1.f + kSpread * t);
    strength_ = std::clamp(opacity, 0.f, 1.f) * (1.f - t) * (1.f - t);
    const float len = glm::length(normal);
    if (!(strength_ > 0.f) || !IsFinite(point) || !(len > 1e-6f) || !(size > 0.f)) {
        placed_ = false;
        return;
    }
    const Vec3 n = normal / len;
    const Quat turn = FromToRotation(Vec3(0, 0, -1), n);  // the quad's front faces -z
    disc_ = glm::translate(glm::mat4(1.f), point + n * std::max(kMinLift, kLiftShare * size)) *
            glm::mat4_cast(turn) * glm::scale(glm::mat4(1.f), Vec3(2.f * size, 2.f * size, 1.f));
    placed_ = true;
}

void BlobShadow::OnEnable() {
    auto& r = RenderRegistry::Of(*scene());
    r.Add(r.blobShadows, this);
}

void BlobShadow::OnDisable() {
    placed_ = false;
    if (auto* r = scene()->GetSystem<RenderRegistry>()) r->Remove(r->blobShadows, this);
}

}  // namespace ph
