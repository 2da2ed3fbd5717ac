/*
 * Runs NavMeshCache::BakeOrLoad against real files and checks when it loads a stored mesh and when
 * it bakes anew. The cache directory is global, so the fixture points it at a temporary folder
 * named after the test and removes that folder afterwards. A name such as "Rooms" has one file,
 * good only for the key made from geometry, areas and agent settings, so a bake of other input
 * replaces it. Some tests read and overwrite the bytes of that file to imitate damage.
 */
#include "platform/nav/nav_mesh_cache.h"

#include "nav_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace ph {
namespace {

namespace fs = std::filesystem;

class NavMeshCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ph_navcache_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A folder left by an aborted run would turn the first load of a test into a cache hit.
        fs::remove_all(dir);
        NavMeshCache::SetDirectory(dir.string());
    }
    void TearDown() override {
        NavMeshCache::SetDirectory("");
        fs::remove_all(dir);
    }
    std::vector<char> FileBytes() {
        std::ifstream in(NavMeshCache::PathFor("Rooms"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Replaces the file whole, in binary mode, so a short case leaves no tail of the old content
    // and no byte is translated.
    void WriteFile(const std::vector<char>& bytes) {
        std::ofstream out(NavMeshCache::PathFor("Rooms"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The same path across the door from a mesh, to compare a cached mesh with a baked one.
    static std::vector<Vec3> DoorPath(const NavMesh& mesh) {
        NavPath path;
        // Not fatal, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(mesh.FindPath({1.f, 0.f, 1.f}, {7.f, 0.f, 3.f}, &path));
        return path.corners;
    }
    fs::path dir;
};

TEST_F(NavMeshCacheTest, ASecondLoadOfUnchangedInputComesFromTheCacheAndMatchesTheBake) {
    const NavMeshBuildInput input = test::TwoRoomsInput();
    // Starts as the opposite of what is expected, so the check also fails if the call leaves the
    // flag untouched.
    bool fromCache = true;
    Result<NavBake> first = NavMeshCache::BakeOrLoad("Rooms", input, {}, &fromCache);
    ASSERT_TRUE(first.ok()) << first.message();
    EXPECT_FALSE(fromCache);
    EXPECT_TRUE(fs::exists(NavMeshCache::PathFor("Rooms")));

    Result<NavBake> second = NavMeshCache::BakeOrLoad("Rooms", input, {}, &fromCache);
    ASSERT_TRUE(second.ok()) << second.message();
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(second->navMesh->Data(), first->navMesh->Data());
    EXPECT_EQ(second->stats.polygons, first->stats.polygons);
    // Equal bytes alone would not show that the loaded mesh can be queried, so the same path is
    // searched on both.
    EXPECT_EQ(DoorPath(*second->navMesh), DoorPath(*first->navMesh));
    // The kitchen box is centred at x = 6.2 and 4 wide, so it spans 4.2..8.2 and holds this point;
    // area ids must survive the round trip through the file.
    EXPECT_EQ(second->navMesh->AreaAt({7.f, 0.f, 2.f}), kNavAreaKitchenRoom);
}

TEST_F(NavMeshCacheTest, ChangedGeometryAreasOrSettingsMakeTheCacheStaleAndRebake) {
    const NavMeshBuildInput input = test::TwoRoomsInput();
    ASSERT_TRUE(NavMeshCache::BakeOrLoad("Rooms", input, {}).ok());
    const uint64_t key = NavMeshCache::Key(input, {});

    NavMeshBuildInput moved = input;
    // One centimetre on one vertex is enough to change the key.
    moved.vertices[0].x += 0.01f;
    NavMeshBuildInput renamed = input;
    renamed.areas[0].area = "WalkableBedRoom";
    NavAgentConfig wider;
    wider.radius = 0.3f;
    struct Case {
        const char* what;
        NavMeshBuildInput in;
        NavAgentConfig config;
    };
    const Case cases[] = {
        {"moved vertex", moved, {}}, {"renamed area", renamed, {}}, {"agent radius", input, wider}};
    for (const Case& c : cases) {
        EXPECT_NE(NavMeshCache::Key(c.in, c.config), key) << c.what;
        bool fromCache = true;
        Result<NavBake> r = NavMeshCache::BakeOrLoad("Rooms", c.in, c.config, &fromCache);
        EXPECT_TRUE(r.ok()) << c.what;
        EXPECT_FALSE(fromCache) << c.what;
        // The file now holds the new bake: back to the original input is stale again.
        EXPECT_FALSE(NavMeshCache::Load("Rooms", key, {}).ok()) << c.what;
        // Puts the original bake back, so the next case again meets an intact file that is stale
        // only through its own change.
        ASSERT_TRUE(NavMeshCache::BakeOrLoad("Rooms", input, {}).ok());
    }
}

TEST_F(NavMeshCacheTest, ADamagedCacheFileIsNeverTrustedAndIsReplacedByABake) {
    const NavMeshBuildInput input = test::TwoRoomsInput();
    ASSERT_TRUE(NavMeshCache::BakeOrLoad("Rooms", input, {}).ok());
    const std::vector<char> good = FileBytes();
    // Keeps the fixed offsets below, the furthest being 52, inside the file.
    ASSERT_GT(good.size(), 200u);

    auto flipped = [&](size_t at) {
        std::vector<char> b = good;
        // XOR with a nonzero mask changes any byte, so the damaged copy can never equal the good
        // one.
        b[at] = static_cast<char>(b[at] ^ 0x5a);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    // The flipped bytes and the garbage keep the file's length, so comparing sizes would not be
    // enough to reject them.
    const Case cases[] = {
        {"empty", {}},
        {"truncated header", std::vector<char>(good.begin(), good.begin() + 20)},
        {"truncated data", std::vector<char>(good.begin(), good.end() - 7)},
        {"longer",
         [&] {
             auto b = good;
             b.push_back('x');
             return b;
         }()},
        {"magic", flipped(0)},
        {"size field", flipped(24)},
        {"a data byte", flipped(good.size() / 2)},
        {"the Detour header", flipped(48 + 4)},
        {"garbage", std::vector<char>(good.size(), '\x7f')},
    };
    for (const Case& c : cases) {
        WriteFile(c.bytes);
        bool fromCache = true;
        Result<NavBake> r = NavMeshCache::BakeOrLoad("Rooms", input, {}, &fromCache);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.message();
        EXPECT_FALSE(fromCache) << c.what;
        // Holds only while baking the same input gives the same bytes every time; anything
        // variable in the file, such as a time stamp, would break it.
        EXPECT_EQ(FileBytes(), good) << c.what << ": the bake rewrites the file whole";
    }
}

TEST_F(NavMeshCacheTest, WithoutADirectoryOrAWritableOneEveryLoadBakes) {
    NavMeshCache::SetDirectory("");
    bool fromCache = true;
    EXPECT_TRUE(NavMeshCache::BakeOrLoad("Rooms", test::TwoRoomsInput(), {}, &fromCache).ok());
    EXPECT_FALSE(fromCache);
    EXPECT_FALSE(fs::exists(dir));

    // A file where the directory should be: nothing can be written, the bake still works.
    std::ofstream(dir.string()) << "not a directory";
    NavMeshCache::SetDirectory(dir.string());
    // Twice, because the second call would be a cache hit if the first had managed to store
    // anything.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(NavMeshCache::BakeOrLoad("Rooms", test::TwoRoomsInput(), {}, &fromCache).ok());
        EXPECT_FALSE(fromCache);
    }
    fs::remove(dir);
}

}  // namespace
}  // namespace ph
