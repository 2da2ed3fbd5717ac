// Image fill: the share of the shape that shows, and where it shows.

#include "platform/ui/ui_geometry.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

// Averages the triangles' centroids weighted by their area, so the way the mesh is cut up does not
// matter. A mesh without area yields the origin instead of a division by zero.
Vec2 Centroid(const UiMesh& m) {
    Vec2 sum(0.f);
    float area = 0.f;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vec2 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                   c = m.positions[m.indices[i + 2]];
        // Half the cross product of two edges; the absolute value makes the winding irrelevant.
        const float t = 0.5f * std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
        sum += (a + b + c) / 3.f * t;
        area += t;
    }
    return area > 0.f ? sum / area : Vec2(0.f);
}

TEST(UiGeometry, FillAmountShowsItsShareFromItsOrigin) {
    // With the centre at the origin, the sign of a centroid coordinate tells the side directly.
    const UiRect rect{{-100, -50}, {100, 50}};  // 200 x 100, centred on the pivot
    struct Case {
        UiShape shape;
        FillMethod method;
        float amount;
        int origin;
        bool clockwise;
        Vec2 centroidSign;  // which side of the centre the filled part lies on (0: either)
    };
    // For example, a horizontal 0.3 from origin 0 fills x from -100 to -40, centroid -70; from
    // origin 1 it fills 40 to 100, centroid 70. A vertical 0.6 from origin 1 fills y from -10 to
    // 50, centroid 20.
    const Case cases[] = {
        {UiShape::Rect, FillMethod::Horizontal, 0.3f, 0, true, {-1, 0}},
        {UiShape::Rect, FillMethod::Horizontal, 0.3f, 1, true, {1, 0}},
        {UiShape::Rect, FillMethod::Vertical, 0.6f, 1, true, {0, 1}},
        {UiShape::Rect, FillMethod::Radial360, 0.25f, 0, true, {1, 1}},    // from the top, clockwise
        {UiShape::Rect, FillMethod::Radial360, 0.25f, 0, false, {-1, 1}},  // from the top, the other way
        {UiShape::Rect, FillMethod::Radial360, 0.5f, 1, true, {0, -1}},    // from the right, down
        {UiShape::Rect, FillMethod::Radial360, 0.75f, 2, true, {0, 0}},
        {UiShape::Circle, FillMethod::Radial360, 0.3f, 0, true, {1, 0}},
        {UiShape::Circle, FillMethod::Horizontal, 0.5f, 0, true, {-1, 0}},
        {UiShape::RoundedRect, FillMethod::Vertical, 0.5f, 0, true, {0, -1}},
        {UiShape::Triangle, FillMethod::Horizontal, 1.f, 0, true, {0, -1}},
    };
    for (const Case& c : cases) {
        // The whole shape is the yardstick, since a circle or triangle covers less than the rect's
        // 20000 square units.
        const UiMesh full = BuildImageMesh(c.shape, rect, c.method, 1.f, 0, true);
        const UiMesh part = BuildImageMesh(c.shape, rect, c.method, c.amount, c.origin, c.clockwise);
        const std::string what = "shape " + std::to_string(int(c.shape)) + " method " +
                                 std::to_string(int(c.method)) + " amount " + std::to_string(c.amount);
        EXPECT_NEAR(part.Area() / full.Area(), c.amount, 0.005f) << what;
        const Vec2 centroid = Centroid(part);
        for (int axis = 0; axis < 2; ++axis) {
            if (c.centroidSign[axis] > 0) {
                EXPECT_GT(centroid[axis], 1.f) << what << " axis " << axis;
            } else if (c.centroidSign[axis] < 0) {
                EXPECT_LT(centroid[axis], -1.f) << what << " axis " << axis;
            }
        }
        for (size_t i = 0; i < part.positions.size(); ++i) {
            // The slack absorbs rounding where a cut or a curve touches the border.
            const UiRect slack{rect.min - Vec2(1e-3f), rect.max + Vec2(1e-3f)};
            EXPECT_TRUE(slack.Contains(part.positions[i])) << what;
            // The uv follows the position in the whole rect, not in the filled part, so filling
            // crops a sprite and does not squeeze it: a cut at x = -40 has u = 60 / 200 = 0.3.
            EXPECT_NEAR(part.uv[i].x, (part.positions[i].x - rect.min.x) / 200.f, 1e-4f) << what;
        }
    }
    // The loop covers no empty fill, and its ratios would not notice a wrong absolute size, so
    // both are checked here.
    EXPECT_EQ(BuildImageMesh(UiShape::Rect, rect, FillMethod::Horizontal, 0.f, 0, true).Area(), 0.f);
    EXPECT_NEAR(BuildImageMesh(UiShape::Rect, rect, FillMethod::Radial360, 1.f, 0, true).Area(), 20000.f,
                1e-2f);
}

}  // namespace
}  // namespace ph
