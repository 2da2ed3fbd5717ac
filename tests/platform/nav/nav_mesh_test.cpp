/*
 * Checks navigation over a baked mesh: routes, point sampling, area lookup and rays against one
 * shared two-room mesh, then baking itself on inputs made up per test. The query tests read a mesh
 * baked once for the suite, so they depend on queries leaving it unchanged. Expected values come
 * from the fixture's wall and door constants together with hand-placed points on either side of
 * them. The bake tests use no shared mesh: they alter a copy of the two-room input, or build a
 * small one, and look at the result or its message.
 */
#include "platform/nav/nav_mesh.h"

#include "nav_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <thread>

namespace ph {
namespace {

class NavMeshTest : public ::testing::Test {
protected:
    // Baked once for the suite and released at its end, so a test that altered the mesh would
    // affect those run after it.
    static void SetUpTestSuite() { mesh = test::BakeTwoRooms(); }
    static void TearDownTestSuite() { mesh.reset(); }
    // A fatal failure in SetUp skips the test body, so no test dereferences a null mesh.
    void SetUp() override { ASSERT_TRUE(mesh); }
    static std::shared_ptr<NavMesh> mesh;
};
std::shared_ptr<NavMesh> NavMeshTest::mesh;

TEST_F(NavMeshTest, PathBetweenRoomsGoesThroughTheDoor) {
    const Vec3 start(1.f, 0.f, 0.5f), end(7.f, 0.f, 0.5f);
    NavPath path;
    ASSERT_TRUE(mesh->FindPath(start, end, &path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Start, at least one bend and end: a straight line would have two corners.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_NEAR(glm::distance(path.corners.front(), start), 0.f, 1e-3f);
    EXPECT_NEAR(glm::distance(path.corners.back(), end), 0.f, 1e-3f);
    // The wall is in the way, so the path bends round the door frame, inside the gap.
    bool throughDoor = false;
    // The x range reaches 0.5 m beyond both wall faces because a corner may lie beside the frame,
    // while z must be strictly inside the gap. The end points at z = 0.5 are too far from the wall
    // in x to count.
    for (const Vec3& c : path.corners)
        if (c.x > test::kWallX0 - 0.5f && c.x < test::kWallX1 + 0.5f && c.z > test::kDoorZ0 &&
            c.z < test::kDoorZ1)
            throughDoor = true;
    EXPECT_TRUE(throughDoor);
    // The straight distance is 6 m, so the detour must bring the length above 6.3 m.
    EXPECT_GT(path.Length(), glm::distance(start, end) + 0.3f);
    for (const Vec3& c : path.corners) EXPECT_NEAR(c.y, 0.f, 1e-3f);  // on the floor, not a voxel above
}

TEST_F(NavMeshTest, UnreachableOrOffMeshGoalsHaveNoPath) {
    NavPath path;
    // The island is baked, but nothing joins it: Detour's partial corridor must not count.
    EXPECT_FALSE(mesh->FindPath({1.f, 0.f, 1.f}, {11.f, 0.f, 1.f}, &path));
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    EXPECT_TRUE(path.corners.empty());

    // Far to the side, 40 m overhead, and not a number. The path still holds Partial from the call
    // above, so the first pass also shows that a failed search overwrites the status.
    for (const Vec3& goal : {Vec3(30.f, 0.f, 30.f), Vec3(2.f, 40.f, 2.f),
                             Vec3(std::numeric_limits<float>::quiet_NaN(), 0.f, 0.f)}) {
        EXPECT_FALSE(mesh->FindPath({1.f, 0.f, 1.f}, goal, &path));
        EXPECT_EQ(path.status, NavPathStatus::Invalid);
    }
    // And back from the island.
    EXPECT_FALSE(mesh->FindPath({11.f, 0.f, 1.f}, {1.f, 0.f, 1.f}, &path));
}

TEST_F(NavMeshTest, SamplePositionHonoursRadiusAndArea) {
    struct Case {
        const char* what;
        Vec3 point;
        float radius;
        std::string area;
        bool found;
    };
    // The two points beside the floor bracket the mesh edge: a hit from x = 8.6 and a miss from x
    // = 9 with radius 0.8 put it between x = 7.8 and 8.2. Height counts towards the radius too, so
    // y = 1 over the kitchen misses.
    const Case cases[] = {
        {"in the kitchen, within radius", {6.f, 0.3f, 2.f}, 0.8f, "WalkableKitchenRoom", true},
        {"in the kitchen, too high for the radius", {6.f, 1.f, 2.f}, 0.8f, "WalkableKitchenRoom", false},
        {"west room, kitchen only", {2.f, 0.f, 2.f}, 0.8f, "WalkableKitchenRoom", false},
        {"west room, default area", {2.f, 0.f, 2.f}, 0.8f, "Walkable", true},
        {"kitchen, default area only", {6.f, 0.f, 2.f}, 0.8f, "Walkable", false},
        {"kitchen, any area", {6.f, 0.f, 2.f}, 0.8f, "All", true},
        {"kitchen, empty name is any area", {6.f, 0.f, 2.f}, 0.8f, "", true},
        {"another room's area", {6.f, 0.f, 2.f}, 0.8f, "WalkableBedRoom", false},
        {"unknown area", {6.f, 0.f, 2.f}, 0.8f, "Garden", false},
        {"beside the floor, within radius", {8.6f, 0.f, 2.f}, 0.8f, "WalkableKitchenRoom", true},
        {"beside the floor, out of radius", {9.f, 0.f, 2.f}, 0.8f, "WalkableKitchenRoom", false},
    };
    for (const Case& c : cases) {
        // Starts far from the sampled points, so a call that returned true without writing its
        // result would fail the distance check below.
        Vec3 out(-100.f);
        EXPECT_EQ(mesh->SamplePosition(c.point, c.radius, c.area, &out), c.found) << c.what;
        if (c.found) {
            EXPECT_LE(glm::distance(out, c.point), c.radius + 1e-4f) << c.what;
        }
    }
    Vec3 out;
    // Half a metre straight above the floor: the nearest point keeps x and z and drops y to 0.
    ASSERT_TRUE(mesh->SamplePosition({6.f, 0.5f, 2.f}, 0.8f, "WalkableKitchenRoom", &out));
    EXPECT_NEAR(out.x, 6.f, 1e-3f);
    EXPECT_NEAR(out.z, 2.f, 1e-3f);
    EXPECT_NEAR(out.y, 0.f, 1e-3f);
}

TEST_F(NavMeshTest, AreasAndMasksAgreeWithTheVolumes) {
    EXPECT_EQ(mesh->AreaAt({6.f, 0.f, 2.f}), kNavAreaKitchenRoom);
    EXPECT_EQ(mesh->AreaAt({2.f, 0.f, 2.f}), kNavAreaWalkable);
    // Off the mesh there is no area, which is reported as -1 and not as an area index.
    EXPECT_EQ(mesh->AreaAt({30.f, 0.f, 30.f}), -1);
    EXPECT_EQ(NavAreaMask("WalkableKitchenRoom"), 1 << NavAreaIndex("WalkableKitchenRoom"));
    Vec3 out;
    // The same search by bit mask: a mask holding another room's bit must reject a point the
    // kitchen's bit accepts.
    EXPECT_TRUE(mesh->SamplePosition({6.f, 0.f, 2.f}, 0.8f, NavAreaMask("WalkableKitchenRoom"), &out));
    EXPECT_FALSE(mesh->SamplePosition({6.f, 0.f, 2.f}, 0.8f, NavAreaMask("WalkableChildRoom"), &out));
    // Repeated because a single random draw could land in the right room by chance.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(mesh->RandomPoint("WalkableKitchenRoom", &out));
        EXPECT_EQ(mesh->AreaAt(out), kNavAreaKitchenRoom);
    }
}

TEST_F(NavMeshTest, RaycastStopsAtTheWallButPassesTheDoor) {
    NavRaycastHit hit;
    EXPECT_TRUE(mesh->Raycast({2.f, 0.f, 0.5f}, {6.f, 0.f, 0.5f}, &hit));
    // The ray ends 0.25 m before the wall's face, since the mesh edge keeps that distance from the
    // wall. The normal points back along the ray, towards -x.
    EXPECT_NEAR(hit.position.x, test::kWallX0 - 0.25f, 0.1f);
    EXPECT_LT(hit.normal.x, -0.9f);
    // At z = 2 the ray runs through the door. Without a hit the position is the ray's end, and
    // since hit is reused, x = 6 must have been written by this call.
    EXPECT_FALSE(mesh->Raycast({2.f, 0.f, 2.f}, {6.f, 0.f, 2.f}, &hit));
    EXPECT_NEAR(hit.position.x, 6.f, 1e-3f);
}

TEST(NavMeshBakeTest, BadInputFailsWithAMessage) {
    struct Case {
        const char* what;
        NavMeshBuildInput input;
        const char* mentions;
    };
    NavMeshBuildInput unknownArea = test::TwoRoomsInput();
    unknownArea.areas.push_back({.area = "Garden"});
    NavMeshBuildInput nan = test::TwoRoomsInput();
    nan.vertices[3].y = std::numeric_limits<float>::quiet_NaN();
    NavMeshBuildInput badIndex = test::TwoRoomsInput();
    // Far beyond the vertex list; the message is expected to quote this number.
    badIndex.indices[5] = 100000;
    NavMeshBuildInput wallOnly;
    wallOnly.AddBox({0.f, 1.3f, 0.f}, {0.2f, 2.6f, 4.f});  // too narrow to stand on
    // Far enough out that the cell count overflows an int (once to a negative number).
    NavMeshBuildInput farAway = test::TwoRoomsInput(), farther = test::TwoRoomsInput(),
                      tall = test::TwoRoomsInput();
    farAway.AddBox({1e12f, 0.f, 0.f}, {1.f, 0.1f, 1.f});
    farther.AddBox({1e29f, 0.f, 1e29f}, {1.f, 0.1f, 1.f});
    tall.AddBox({1.f, 1e9f, 1.f}, {1.f, 0.1f, 1.f});
    const Case cases[] = {
        {"collider at x = 1e12", farAway, "too large"}, {"collider at 1e29", farther, "too large"},
        {"collider 1e9 m up", tall, "too large"},       {"unknown area", unknownArea, "Garden"},
        {"non-finite vertex", nan, "non-finite"},       {"index out of range", badIndex, "100000"},
        {"empty", NavMeshBuildInput{}, "no geometry"},  {"nothing walkable", wallOnly, "nothing walkable"},
    };
    for (const Case& c : cases) {
        const Result<NavBake> r = NavMesh::Bake(c.input);
        EXPECT_FALSE(r.ok()) << c.what;
        // The reason matters as much as the failure: a bake refused for some other cause would
        // lack the expected words.
        EXPECT_NE(r.message().find(c.mentions), std::string::npos) << c.what << ": " << r.message();
    }
}

TEST(NavMeshBakeTest, WindingDoesNotMatterAndRotatedVolumesMark) {
    // A floor with its triangles wound both ways, and a room volume turned 45 degrees.
    NavMeshBuildInput in;
    in.vertices = {{0, 0, 0}, {6, 0, 0}, {6, 0, 6}, {0, 0, 6}};
    // Both triangles share the diagonal from corner 0 to corner 2 but run opposite ways round it,
    // so one of them faces down.
    in.indices = {0, 1, 2, 0, 3, 2};
    in.areas.push_back({.center = {3.f, 0.f, 3.f},
                        .size = {2.f, 1.f, 2.f},
                        .rotation = AngleAxis(45.f, {0, 1, 0}),
                        .area = "WalkableBedRoom"});
    const Result<NavBake> r = NavMesh::Bake(in);
    ASSERT_TRUE(r.ok()) << r.message();
    NavPath path;
    // The start has z > x and the end x > z, so the route has to cross the shared diagonal.
    EXPECT_TRUE(r->navMesh->FindPath({1.f, 0.f, 4.5f}, {4.5f, 0.f, 1.f}, &path));  // across both halves
    // Turned by 45 degrees, the 2 m square reaches sqrt(2), about 1.41 m, along the axes. A point
    // 1.2 m out along z is inside it, though an unturned box would end at 1 m. The point at 0.9
    // and 0.9 is the reverse: 1.8 exceeds 1.41, yet the unturned box would hold it.
    EXPECT_EQ(r->navMesh->AreaAt({3.f, 0.f, 3.f + 1.2f}),
              kNavAreaBedRoom);  // a diamond tip, outside the axis box
    EXPECT_EQ(r->navMesh->AreaAt({3.f + 0.9f, 0.f, 3.f + 0.9f}),
              kNavAreaWalkable);  // an axis-box corner, outside
}

TEST(NavMeshBakeTest, BakesOnWorkerThreadsAlike) {
    const NavMeshBuildInput input = test::TwoRoomsInput();
    const Result<NavBake> serial = NavMesh::Bake(input);
    ASSERT_TRUE(serial.ok()) << serial.message();
    // Empty until its thread fills it. The threads write separate objects and share just the const
    // input, and the joins come before the first read.
    std::optional<Result<NavBake>> a, b;
    std::thread ta([&] { a.emplace(NavMesh::Bake(input)); });
    std::thread tb([&] { b.emplace(NavMesh::Bake(input)); });
    ta.join();
    tb.join();
    ASSERT_TRUE(a->ok() && b->ok());
    EXPECT_EQ((*a)->stats.polygons, serial->stats.polygons);
    EXPECT_EQ((*b)->stats.vertices, serial->stats.vertices);
    NavPath path;
    EXPECT_TRUE((*a)->navMesh->FindPath({1.f, 0.f, 0.5f}, {7.f, 0.f, 0.5f}, &path));
}

}  // namespace
}  // namespace ph
