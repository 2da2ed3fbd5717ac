#include "platform/render/occlusion_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ph {
namespace {

// Points this close to the camera plane, or behind it, make a face useless as an occluder and a
// box impossible to call hidden.
constexpr float kNearW = 1e-3f;
// Cells across the longer side of the screen.
constexpr float kCellsAcross = 80.f;

}  // namespace

void OcclusionMap::Begin(const glm::mat4& viewProj, float widthPixels, float heightPixels) {
    viewProj_ = viewProj;
    width_ = std::max(widthPixels, 1.f);
    height_ = std::max(heightPixels, 1.f);
    cell_ = std::max(8.f, std::ceil(std::max(width_, height_) / kCellsAcross));
    columns_ = static_cast<int>(std::ceil(width_ / cell_));
    rows_ = static_cast<int>(std::ceil(height_ / cell_));
    depth_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_),
                  std::numeric_limits<float>::infinity());
}

OcclusionMap::Corner OcclusionMap::Project(const Vec3& p) const {
    const Vec4 c = viewProj_ * Vec4(p, 1.f);
    if (c.w <= kNearW) return {0.f, 0.f, c.w};
    return {(c.x / c.w * 0.5f + 0.5f) * width_, (c.y / c.w * 0.5f + 0.5f) * height_, c.w};
}

void OcclusionMap::AddBox(const Vec3& lo, const Vec3& hi) {
    Vec3 p[8];
    for (int i = 0; i < 8; ++i) p[i] = Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    AddCorners(p);
}

void OcclusionMap::AddBox(const glm::mat4& model, const Vec3& lo, const Vec3& hi) {
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = Vec3(model * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f));
    AddCorners(p);
}

void OcclusionMap::AddCorners(const Vec3 (&p)[8]) {
    if (depth_.empty()) return;
    // Every face, back faces too: a ray through a cell a back face covers enters the box in front of
    // it, so that face's depth bounds the box's surface there as well.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        const Vec3 face[4] = {p[f[0]], p[f[1]], p[f[2]], p[f[3]]};
        AddFace(face);
    }
}

void OcclusionMap::AddFace(const Vec3 (&corners)[4]) {
    Corner c[4];
    for (int i = 0; i < 4; ++i) {
        c[i] = Project(corners[i]);
        if (c[i].w <= kNearW) return;
    }
    float area = 0.f;
    for (int i = 0; i < 4; ++i) area += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
    if (std::abs(area) < 2.f) return;  // edge-on
    const float side = area > 0.f ? 1.f : -1.f;
    // 1 / w is affine across the screen image of a plane: q = a x + b y + k from three corners.
    const float x1 = c[1].x - c[0].x, y1 = c[1].y - c[0].y, x2 = c[2].x - c[0].x, y2 = c[2].y - c[0].y;
    const float det = x1 * y2 - x2 * y1;
    if (std::abs(det) < 1e-3f) return;
    const float q0 = 1.f / c[0].w, q1 = 1.f / c[1].w - q0, q2 = 1.f / c[2].w - q0;
    const float a = (q1 * y2 - q2 * y1) / det, b = (x1 * q2 - x2 * q1) / det;
    const float k = q0 - a * c[0].x - b * c[0].y;

    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Corner& v : c) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    // Only cells wholly inside the face's bounding rectangle can be wholly inside the face.
    const int cx0 = std::max(0, static_cast<int>(std::ceil(minX / cell_)));
    const int cy0 = std::max(0, static_cast<int>(std::ceil(minY / cell_)));
    const int cx1 = std::min(columns_, static_cast<int>(std::floor(maxX / cell_)));  // exclusive
    const int cy1 = std::min(rows_, static_cast<int>(std::floor(maxY / cell_)));
    auto inside = [&](float x, float y) {
        for (int i = 0; i < 4; ++i) {
            const Corner& e0 = c[i];
            const Corner& e1 = c[(i + 1) % 4];
            if (side * ((e1.x - e0.x) * (y - e0.y) - (e1.y - e0.y) * (x - e0.x)) < 0.f) return false;
        }
        return true;
    };
    for (int cy = cy0; cy < cy1; ++cy)
        for (int cx = cx0; cx < cx1; ++cx) {
            const float x0 = static_cast<float>(cx) * cell_, y0 = static_cast<float>(cy) * cell_;
            const float xe = x0 + cell_, ye = y0 + cell_;
            if (!inside(x0, y0) || !inside(xe, y0) || !inside(xe, ye) || !inside(x0, ye)) continue;
            // The face's farthest point over the cell is at a corner of it, where 1 / w is least.
            const float q = std::min(std::min(a * x0 + b * y0, a * xe + b * y0),
                                     std::min(a * xe + b * ye, a * x0 + b * ye)) +
                            k;
            if (q <= 0.f) continue;
            float& d =
                depth_[static_cast<size_t>(cy) * static_cast<size_t>(columns_) + static_cast<size_t>(cx)];
            d = std::min(d, 1.f / q);
        }
}

bool OcclusionMap::Hidden(const Vec3& lo, const Vec3& hi) const {
    if (depth_.empty()) return false;
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX, minY = minX, maxY = -minX, minW = minX;
    for (int i = 0; i < 8; ++i) {
        const Corner v = Project(Vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
        if (v.w <= kNearW) return false;
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
        minW = std::min(minW, v.w);
    }
    if (maxX < 0.f || maxY < 0.f || minX > width_ || minY > height_) return false;  // the frustum's call
    const int cx0 = std::max(0, static_cast<int>(std::floor(minX / cell_)));
    const int cy0 = std::max(0, static_cast<int>(std::floor(minY / cell_)));
    const int cx1 =
        std::min(columns_ - 1, static_cast<int>(std::floor(std::min(maxX, width_ - 1e-3f) / cell_)));
    const int cy1 =
        std::min(rows_ - 1, static_cast<int>(std::floor(std::min(maxY, height_ - 1e-3f) / cell_)));
    const float behind = minW * (1.f - 1e-5f);
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
            if (!(depth_[static_cast<size_t>(cy) * static_cast<size_t>(columns_) + static_cast<size_t>(cx)] <
                  behind))
                return false;
    return true;
}

}  // namespace ph
