/*
 * Gives bounds-checked access to a polyline's points, converts them to world space and keeps the
 * line in the scene's RenderRegistry while it is enabled.
 */
#include "platform/render/line_renderer.h"

#include "platform/render/render_registry.h"

namespace ph {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
    t.Field("positions", &LineRenderer::positions)
        .Field("width", &LineRenderer::width)
        .Field("color", &LineRenderer::color)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);
}

void LineRenderer::SetPosition(int index, const Vec3& p) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions[static_cast<size_t>(index)] : Vec3(0.f);
}

std::vector<Vec3> LineRenderer::WorldPositions() const {
    // These points are returned as a copy, untouched by the transform, so moving the object does
    // not move the line.
    if (useWorldSpace) return positions;
    std::vector<Vec3> out;
    out.reserve(positions.size());
    for (const Vec3& p : positions) out.push_back(transform().TransformPoint(p));
    return out;
}

void LineRenderer::OnEnable() {
    auto& r = RenderRegistry::Of(*scene());
    r.Add(r.lineRenderers, this);
}

void LineRenderer::OnDisable() {
    if (auto* r = scene()->GetSystem<RenderRegistry>()) r->Remove(r->lineRenderers, this);
}

}  // namespace ph
