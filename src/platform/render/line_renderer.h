#pragma once
// A polyline drawn as a flat ribbon that turns to face the camera, in one colour, unlit.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <vector>

namespace ph {

class LineRenderer : public Component {
public:
    // Authored.
    std::vector<Vec3> positions;
    float width = 0.05f;  // metres
    Vec4 color{1.f, 0.f, 0.f, 1.f};
    bool useWorldSpace = true;  // otherwise positions are in the object's frame
    bool loop = false;          // joins the last point to the first

    static void Describe(TypeBuilder<LineRenderer>& t);

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points are placed at the origin; a negative count reads as 0.
    void SetPositionCount(int count) { positions.resize(count > 0 ? static_cast<size_t>(count) : 0); }
    // Out-of-range indices are ignored (set) or read as the origin (get).
    void SetPosition(int index, const Vec3& p);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points) { positions = points; }

    // The points in world space.
    std::vector<Vec3> WorldPositions() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ph
