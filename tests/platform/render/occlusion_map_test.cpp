#include "platform/render/occlusion_map.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace ph {
namespace {

// A camera at the origin looking along -z (GL's convention), 90 degrees high, 1280 x 720.
glm::mat4 ViewProj(const Vec3& eye = Vec3(0), const Vec3& target = Vec3(0, 0, -1)) {
    return glm::perspective(glm::radians(90.f), 1280.f / 720.f, 0.1f, 100.f) *
           glm::lookAt(eye, target, Vec3(0, 1, 0));
}

struct Box {
    Vec3 lo, hi;
};

TEST(OcclusionMap, AWallHidesOnlyWhatIsWhollyBehindItAndInsideItsOutline) {
    OcclusionMap map;
    map.Begin(ViewProj(), 1280, 720);
    map.AddBox({-2, -1, -5.1f}, {2, 1, -5});  // a wall 4 x 2 at 5 m, seen face on
    struct Case {
        const char* what;
        Box box;
        bool hidden;
    } cases[] = {
        {"small box right behind the middle", {{-0.2f, -0.2f, -7}, {0.2f, 0.2f, -6.6f}}, true},
        {"far behind, still inside the outline", {{-1, -0.5f, -20}, {1, 0.5f, -19}}, true},
        {"in front of the wall", {{-0.2f, -0.2f, -4}, {0.2f, 0.2f, -3.6f}}, false},
        {"reaching through the wall", {{-0.2f, -0.2f, -6}, {0.2f, 0.2f, -4.9f}}, false},
        {"behind, but sticking out at the side", {{1.5f, -0.2f, -6}, {2.6f, 0.2f, -5.5f}}, false},
        {"behind, peeking over the top edge", {{-0.2f, 0.9f, -5.3f}, {0.2f, 1.2f, -5.2f}}, false},
        {"beside the wall, not behind it", {{3, -0.2f, -6}, {3.4f, 0.2f, -5.6f}}, false},
        {"behind the camera", {{-0.2f, -0.2f, 1}, {0.2f, 0.2f, 2}}, false},
        {"around the camera", {{-1, -1, -1}, {1, 1, 1}}, false},
        {"the wall itself", {{-2, -1, -5.1f}, {2, 1, -5}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(map.Hidden(c.box.lo, c.box.hi), c.hidden) << c.what;
}

TEST(OcclusionMap, BoxesSeenAtAnAngleOrFromInsideAndEdgeOnFacesStayConservative) {
    // Looking along a long side wall: it hides what stands behind it, away from the camera.
    OcclusionMap map;
    map.Begin(ViewProj(Vec3(0, 0, 0), Vec3(1, 0, -1)), 1280, 720);
    map.AddBox({2, -1, -10}, {2.1f, 2, 0});  // wall along z at x = 2
    EXPECT_TRUE(map.Hidden({4, -0.2f, -4.2f}, {4.4f, 0.2f, -3.8f})) << "beyond the wall";
    EXPECT_FALSE(map.Hidden({1, -0.2f, -4.2f}, {1.4f, 0.2f, -3.8f})) << "on the camera's side";

    // The camera inside a box (a room's shell as one box): the faces round it hide nothing inside.
    map.Begin(ViewProj(), 1280, 720);
    map.AddBox({-3, -3, -3}, {3, 3, 3});
    EXPECT_FALSE(map.Hidden({-0.2f, -0.2f, -2}, {0.2f, 0.2f, -1.6f}));
    EXPECT_TRUE(map.Hidden({-0.2f, -0.2f, -5}, {0.2f, 0.2f, -4.6f})) << "outside the room, behind its wall";

    // A flat box seen edge on covers no cell.
    map.Begin(ViewProj(), 1280, 720);
    map.AddBox({-2, 0, -10}, {2, 0, -3});
    EXPECT_FALSE(map.Hidden({-0.1f, -0.1f, -12}, {0.1f, 0.1f, -11}));

    // Without any box, nothing is hidden; before Begin, neither.
    OcclusionMap fresh;
    EXPECT_FALSE(fresh.Hidden({-0.1f, -0.1f, -12}, {0.1f, 0.1f, -11}));
    map.Begin(ViewProj(), 1280, 720);
    EXPECT_FALSE(map.Hidden({-0.1f, -0.1f, -12}, {0.1f, 0.1f, -11}));
}

TEST(OcclusionMap, ATurnedBoxHidesWhatIsBehindItsFacesNotWhatIsBehindItsBoundsOnly) {
    OcclusionMap map;
    map.Begin(ViewProj(), 1280, 720);
    // A 2 m cube at 6 m turned 45 degrees about y: its outline is 2.83 m wide, its bounds' corners
    // reach out where the cube is not.
    const glm::mat4 model = glm::translate(glm::mat4(1.f), Vec3(0, 0, -6)) *
                            glm::rotate(glm::mat4(1.f), glm::radians(45.f), Vec3(0, 1, 0));
    map.AddBox(model, Vec3(-1), Vec3(1));
    EXPECT_TRUE(map.Hidden({-0.3f, -0.3f, -10}, {0.3f, 0.3f, -9})) << "behind its middle";
    // Seen from the camera the cube's outline reaches 0.24 of the distance to the side, its bounds'
    // front face 0.31: this box, at 0.24 to 0.25, is behind the bounds but beside the cube.
    EXPECT_FALSE(map.Hidden({2.19f, -0.1f, -9.1f}, {2.25f, 0.1f, -9}));
    OcclusionMap bounds;
    bounds.Begin(ViewProj(), 1280, 720);
    bounds.AddBox(Vec3(-1.42f, -1, -7.42f), Vec3(1.42f, 1, -4.58f));
    EXPECT_TRUE(bounds.Hidden({2.19f, -0.1f, -9.1f}, {2.25f, 0.1f, -9})) << "the bounds as a solid box";
}

TEST(OcclusionMap, EachOfTwoWallsHidesWhatIsBehindItButAGapBetweenThemShowsThrough) {
    OcclusionMap map;
    map.Begin(ViewProj(), 1280, 720);
    map.AddBox({-2, -1, -5.1f}, {-0.3f, 1, -5});
    map.AddBox({0.3f, -1, -5.1f}, {2, 1, -5});
    EXPECT_TRUE(map.Hidden({-1.5f, -0.2f, -8}, {-1.f, 0.2f, -7})) << "behind the left wall";
    EXPECT_TRUE(map.Hidden({1.f, -0.2f, -8}, {1.5f, 0.2f, -7})) << "behind the right wall";
    EXPECT_FALSE(map.Hidden({-0.5f, -0.2f, -8}, {0.5f, 0.2f, -7})) << "seen through the gap";
}

}  // namespace
}  // namespace ph
