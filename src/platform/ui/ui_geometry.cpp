/*
 * Turns a shape, a rect and a fill amount into a triangle mesh with texture coordinates. The shape
 * becomes a convex, counter-clockwise outline; a linear fill cuts it with one half plane, a radial
 * fill gathers the part its angle sweeps over, and the result is fanned into triangles. Texture
 * coordinates span the whole rect and not just the filled part, so a partial fill uncovers the
 * image without squeezing it.
 */
#include "platform/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace ph {
namespace {

std::vector<Vec2> Outline(UiShape shape, const UiRect& r) {
    const Vec2 lo = r.min, hi = r.max, c = r.center(), half = r.size() * 0.5f;
    std::vector<Vec2> pts;
    switch (shape) {
        case UiShape::Circle: {
            constexpr int kSegments = 64;
            for (int i = 0; i < kSegments; ++i) {
                // Scaling by the half size on each axis makes this an ellipse when the rect is not
                // square.
                const float a = 2.f * kPi * float(i) / kSegments;
                pts.push_back(c + Vec2(std::cos(a), std::sin(a)) * half);
            }
            break;
        }
        case UiShape::RoundedRect: {
            constexpr int kCornerSegments = 8;
            // A 100 by 40 rect gets corners of radius 10.
            const float radius = 0.25f * std::min(r.width(), r.height());
            const Vec2 centres[4] = {{hi.x - radius, lo.y + radius},
                                     {hi.x - radius, hi.y - radius},
                                     {lo.x + radius, hi.y - radius},
                                     {lo.x + radius, lo.y + radius}};
            for (int corner = 0; corner < 4; ++corner)
                for (int i = 0; i <= kCornerSegments; ++i) {
                    // Corner 0, bottom right, runs from -90 to 0 degrees, and each later corner
                    // starts 90 degrees further on. The straight sides are the gaps between one
                    // arc's last point and the next arc's first, so the centres must stay in this
                    // order.
                    const float a = (float(corner) - 1.f + float(i) / kCornerSegments) * 0.5f * kPi;
                    pts.push_back(centres[corner] + Vec2(std::cos(a), std::sin(a)) * radius);
                }
            break;
        }
        case UiShape::Triangle:
            pts = {lo, {hi.x, lo.y}, {c.x, hi.y}};
            break;
        default:
            pts = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
            break;
    }
    return pts;
}

// Keeps the part of a convex polygon where dot(p, n) <= d.
std::vector<Vec2> ClipHalfPlane(const std::vector<Vec2>& poly, Vec2 n, float d) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        // Negative is inside, positive outside.
        const float da = glm::dot(a, n) - d, db = glm::dot(b, n) - d;
        if (da <= 0.f) out.push_back(a);
        // The signs are strict, so a vertex lying on the line is kept once by the test above and
        // adds no crossing. With da = -1 and db = 3 the cut falls a quarter of the way from a to
        // b.
        if ((da < 0.f && db > 0.f) || (da > 0.f && db < 0.f)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

void FanFromFirst(UiMesh& m, const UiRect& r, const std::vector<Vec2>& poly) {
    // The floor keeps the division below finite for a vanishingly thin rect.
    const Vec2 size = glm::max(r.size(), Vec2(1e-6f));
    for (Vec2 p : poly) {
        m.positions.push_back(p);
        m.uv.push_back((p - r.min) / size);
    }
    // Fanning is valid because poly is convex, and the indices assume m was empty. Fewer than
    // three points give no triangles.
    for (uint32_t i = 1; i + 1 < poly.size(); ++i) m.indices.insert(m.indices.end(), {0, i, i + 1});
}

// Where the ray from the centre at angle a (in the rect's unit square) leaves the outline.
Vec2 RayExit(const std::vector<Vec2>& unit, float a) {
    const Vec2 d(std::cos(a), std::sin(a));
    // Zero doubles as "no hit yet", which works because only positive distances are accepted.
    float best = 0.f;
    for (size_t i = 0; i < unit.size(); ++i) {
        const Vec2 p = unit[i], e = unit[(i + 1) % unit.size()] - p;
        const float den = d.x * e.y - d.y * e.x;
        if (std::abs(den) < 1e-9f) continue;
        // Solves d * t = p + e * s: t is the distance along the ray, s the position on the edge.
        // The small tolerance on s lets a ray through a corner hit despite rounding.
        const float t = (p.x * e.y - p.y * e.x) / den;
        const float s = (p.x * d.y - p.y * d.x) / den;
        if (t > 0.f && s >= -1e-6f && s <= 1.f + 1e-6f && (best == 0.f || t < best)) best = t;
    }
    return d * best;
}

void RadialFill(UiMesh& m, const UiRect& r, const std::vector<Vec2>& outline, float amount, int origin,
                bool clockwise) {
    const Vec2 size = glm::max(r.size(), Vec2(1e-6f)), c = r.center();
    // The sweep is measured in the rect's unit square, so a quarter fill is a quarter of a square rect.
    std::vector<Vec2> unit;
    for (Vec2 p : outline) unit.push_back((p - c) / size);
    // Origins 0 to 3 are top, right, bottom and left; other numbers are clamped to the nearest of
    // these.
    const float starts[4] = {0.5f * kPi, 0.f, 1.5f * kPi, kPi};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 2.f * kPi;
    const float dir = clockwise ? -1.f : 1.f;

    std::vector<std::pair<float, Vec2>> ring;  // (angle travelled from the start, unit point)
    // A clockwise quarter from the top of a plain rect gives (0, 0.5), the corner (0.5, 0.5)
    // reached after 45 degrees, and (0.5, 0).
    ring.push_back({0.f, RayExit(unit, start)});
    for (Vec2 p : unit) {
        float travelled = dir * (std::atan2(p.y, p.x) - start);
        travelled = std::fmod(travelled, 2.f * kPi);
        if (travelled < 0.f) travelled += 2.f * kPi;
        // Outline points at either end of the sweep are left out, since RayExit already supplies
        // those two.
        if (travelled > 1e-5f && travelled < sweep - 1e-5f) ring.push_back({travelled, p});
    }
    ring.push_back({sweep, RayExit(unit, start + dir * sweep)});
    // The outline starts at its own angle and runs counter-clockwise, so its points need sorting
    // by travel. The two end points stay in place; they are always present, which keeps this range
    // valid.
    std::sort(ring.begin() + 1, ring.end() - 1,
              [](const auto& a, const auto& b) { return a.first < b.first; });

    m.positions.push_back(c);
    m.uv.push_back(Vec2(0.5f));
    for (const auto& [angle, p] : ring) {
        m.positions.push_back(c + p * size);
        m.uv.push_back(p + Vec2(0.5f));
    }
    // Vertex 0 is the rect's centre, so m must arrive empty.
    for (uint32_t i = 1; i + 1 < m.positions.size(); ++i) m.indices.insert(m.indices.end(), {0, i, i + 1});
}

}  // namespace

float UiMesh::Area() const {
    float area = 0.f;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec2 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        // The absolute value makes the winding irrelevant, which matters because clockwise radial
        // fills wind the other way.
        area += 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    return area;
}

UiMesh BuildImageMesh(UiShape shape, const UiRect& rect, FillMethod method, float fillAmount, int fillOrigin,
                      bool clockwise) {
    UiMesh m;
    // A non-finite amount counts as completely filled.
    const float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.f, 1.f) : 1.f;
    if (amount <= 0.f || rect.width() <= 0.f || rect.height() <= 0.f) return m;
    std::vector<Vec2> outline = Outline(shape, rect);
    if (amount >= 1.f) {
        FanFromFirst(m, rect, outline);
        m.convex = true;
        return m;
    }
    switch (method) {
        case FillMethod::Horizontal:
            // Origin 1 fills from the right, any other from the left. Keeping x >= limit is
            // written as -x <= -limit: a rect from 0 to 200 at 0.25 keeps x >= 150.
            outline = fillOrigin == 1
                          ? ClipHalfPlane(outline, {-1.f, 0.f}, -(rect.max.x - amount * rect.width()))
                          : ClipHalfPlane(outline, {1.f, 0.f}, rect.min.x + amount * rect.width());
            break;
        case FillMethod::Vertical:
            outline = fillOrigin == 1
                          ? ClipHalfPlane(outline, {0.f, -1.f}, -(rect.max.y - amount * rect.height()))
                          : ClipHalfPlane(outline, {0.f, 1.f}, rect.min.y + amount * rect.height());
            break;
        case FillMethod::Radial360:
            RadialFill(m, rect, outline, amount, fillOrigin, clockwise);
            // convex is not set here: past half a turn the centre becomes an inward notch.
            return m;
    }
    // Cutting a convex outline with a half plane leaves it convex, so the same fan still applies.
    FanFromFirst(m, rect, outline);
    m.convex = true;
    return m;
}

}  // namespace ph
