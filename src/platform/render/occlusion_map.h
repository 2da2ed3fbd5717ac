#pragma once
// A coarse picture of what solid boxes hide, for skipping draws a perspective camera cannot see (the
// furniture of the next room behind a wall). The screen is cut into cells; each cell keeps a depth
// beyond which everything in the whole cell is behind some box. Only cells a box face covers
// entirely count, and each takes that face's farthest depth over the cell, so a draw it calls hidden
// has no pixel in front of a box: the answer errs only towards drawing.
//
// Depth here is the clip w of a perspective projection: distance along the view direction.

#include "platform/scene/math.h"

#include <vector>

namespace ph {

class OcclusionMap {
public:
    // Starts over for one camera: its view-projection matrix (perspective) and its viewport in pixels.
    void Begin(const glm::mat4& viewProj, float widthPixels, float heightPixels);
    // A box, axis-aligned in world space, solid and opaque on every face.
    void AddBox(const Vec3& lo, const Vec3& hi);
    // A box lo..hi in its own space, placed by model (turned, scaled, even sheared): solid and opaque.
    void AddBox(const glm::mat4& model, const Vec3& lo, const Vec3& hi);
    // Whether everything inside this world-space box is behind the boxes added.
    bool Hidden(const Vec3& lo, const Vec3& hi) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    struct Corner {
        float x, y, w;  // pixels, and clip w
    };
    Corner Project(const Vec3& p) const;
    void AddCorners(const Vec3 (&p)[8]);  // index bits: x, y, z from lo (0) to hi (1)
    void AddFace(const Vec3 (&corners)[4]);

    glm::mat4 viewProj_{1.f};
    float width_ = 0.f, height_ = 0.f, cell_ = 16.f;
    int columns_ = 0, rows_ = 0;
    std::vector<float> depth_;  // per cell, row by row; infinity where no box covers the cell
};

}  // namespace ph
