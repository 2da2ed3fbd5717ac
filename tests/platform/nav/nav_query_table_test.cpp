// The navmesh query table the desktop and browser builds are compared with: every kind of query
// answers as the mesh's own calls do, bad lines are refused one by one, a seed draws one table, and
// a cache file read back whatever its key answers it alike.

#include "platform/nav/nav_query_table.h"

#include "nav_fixture.h"
#include "platform/nav/nav_mesh_cache.h"
#include "platform/scene/random.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ph::test {
namespace {

// Splits at newlines. A final newline adds no empty entry, but a blank line in the middle is kept
// as an empty string.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Reads floats after the given number of words and stops at the first token that is not a number.
// A line with too few words gives an empty vector, so check the size before indexing where the
// format is in doubt.
std::vector<float> Numbers(const std::string& line, size_t skipWords) {
    std::istringstream in(line);
    std::string word;
    for (size_t i = 0; i < skipWords; ++i) in >> word;
    std::vector<float> out;
    for (float f; in >> f;) out.push_back(f);
    return out;
}

class NavQueryTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Baked anew for each test; the shared pointer keeps the mesh alive after the bake result
        // goes out of scope.
        Result<NavBake> baked = NavMesh::Bake(TwoRoomsInput());
        ASSERT_TRUE(baked.ok()) << baked.message();
        mesh = baked->navMesh;
    }
    std::shared_ptr<NavMesh> mesh;
};

TEST_F(NavQueryTable, EachQueryAnswersAsTheMeshDoesAndBadLinesAreRefusedOneByOne) {
    const std::vector<std::string> a = Lines(RunNavQueries(*mesh,
                                                           "path 1 0 1 7 0 3\n"
                                                           "path 1 0 1 11 0 1\n"
                                                           "locate 1 0.5 1\n"
                                                           "locate 100 0 100\n"
                                                           "fly 1 2 3\n"
                                                           "sample 1 0.3 1 0.5\n"
                                                           "path 1 2\n"
                                                           "raycast 1 0 1 7 0 1\n"
                                                           "locate 1 2 3 x\n"
                                                           "move 3.5 0 0.5 5 0 0.5\n"
                                                           "\n"
                                                           "area 7 0 2\n"));
    // Twelve lines go in and eleven answers come out: the blank line gets none, so the area query
    // after it is answer 10. Refused lines do keep their place in the order.
    ASSERT_EQ(a.size(), 11u);

    NavPath path;
    ASSERT_TRUE(mesh->FindPath({1, 0, 1}, {7, 0, 3}, &path));
    // Searching backwards from position 0 tests for a prefix. The space after the count stops 3
    // from matching 30.
    ASSERT_EQ(a[0].rfind("path complete " + std::to_string(path.corners.size()) + " ", 0), 0u) << a[0];
    // Skips "path", "complete" and the corner count, leaving three coordinates per corner.
    const std::vector<float> corners = Numbers(a[0], 3);
    ASSERT_EQ(corners.size(), path.corners.size() * 3);
    for (size_t i = 0; i < path.corners.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(corners[i * 3 + k], path.corners[i][k], 1e-4f) << a[0];
    EXPECT_EQ(a[1].rfind("path ", 0), 0u);
    EXPECT_EQ(a[1].find("complete"), std::string::npos) << "the island cannot be reached: " << a[1];

    NavLocation at;
    ASSERT_TRUE(mesh->Locate({1, 0.5f, 1}, &at));
    EXPECT_EQ(a[2].rfind("locate " + std::to_string(at.polygon) + " ", 0), 0u) << a[2];
    EXPECT_EQ(a[3], "locate none");
    // Three kinds of bad line are refused: an unknown verb here, too few numbers in answer 6, and
    // a stray word after good numbers in answer 8. The valid queries between them are still
    // answered.
    EXPECT_EQ(a[4].rfind("error", 0), 0u) << a[4];
    const std::vector<float> sampled = Numbers(a[5], 1);
    ASSERT_EQ(sampled.size(), 3u) << a[5];
    EXPECT_NEAR(sampled[1], 0.f, 0.05f);
    EXPECT_EQ(a[6].rfind("error", 0), 0u) << a[6];
    // No door at z = 1 or 0.5: the wall stops the ray and the short move a radius short of it.
    EXPECT_EQ(a[7].rfind("raycast hit ", 0), 0u) << a[7];
    // After "raycast hit" the first number is the x where the ray stopped.
    EXPECT_NEAR(Numbers(a[7], 2)[0], kWallX0 - 0.25f, 0.06f) << a[7];
    EXPECT_EQ(a[8].rfind("error", 0), 0u) << a[8];
    EXPECT_EQ(a[9].rfind("move ", 0), 0u) << a[9];
    // The move asks for x = 5 but ends on the near side of the wall. The first number after two
    // skipped words is the x reached.
    EXPECT_NEAR(Numbers(a[9], 2)[0], kWallX0 - 0.25f, 0.06f) << a[9];
    EXPECT_EQ(a[10], "area " + std::to_string(kNavAreaKitchenRoom));
}

TEST_F(NavQueryTable, OneSeedDrawsOneTableAndAMeshReadBackFromItsFileAnswersItAlike) {
    Random::Seed(9);
    const std::string table = MakeNavQueries(*mesh, 12);
    // The table is drawn from the shared random generator, so it must be seeded again before the
    // second draw for the two to match.
    Random::Seed(9);
    EXPECT_EQ(MakeNavQueries(*mesh, 12), table);
    // Six lines for each of the 12 rounds and four more: 76 in total.
    EXPECT_EQ(Lines(table).size(), 12u * 6 + 4);
    const std::string answers = RunNavQueries(*mesh, table);
    EXPECT_EQ(answers.find("error"), std::string::npos);
    EXPECT_NE(answers.find("path complete"), std::string::npos);

    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "ph_nav_query_table";
    // Clears whatever an earlier run that stopped halfway may have left.
    fs::remove_all(dir);
    NavMeshCache::SetDirectory(dir.string());
    ASSERT_TRUE(NavMeshCache::Store("Rooms", 123, *mesh));
    const std::string file = NavMeshCache::PathFor("Rooms");
    EXPECT_FALSE(NavMeshCache::Load("Rooms", 456, {}).ok()) << "another key is stale";
    // Loading by path takes no key, unlike the call above that is refused for asking with 456 when
    // 123 was stored.
    Result<NavBake> read = NavMeshCache::LoadFile(file, {});
    ASSERT_TRUE(read.ok()) << read.message();
    // Compared as whole text, so one differing digit in one answer fails.
    EXPECT_EQ(RunNavQueries(*read->navMesh, table), answers);

    {  // one byte of the tile data flipped
        // Opened for both reading and writing, since output alone would empty the file. The inner
        // scope closes the stream, so the byte is on file before the next load.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(200);
        f.put('\x5a');
    }
    Result<NavBake> damaged = NavMeshCache::LoadFile(file, {});
    EXPECT_FALSE(damaged.ok());
    EXPECT_NE(damaged.message().find("damaged"), std::string::npos) << damaged.message();
    EXPECT_FALSE(NavMeshCache::LoadFile((dir / "none.bin").string(), {}).ok());
    // The directory is a static setting that outlives this test, so it is changed before the
    // folder is deleted.
    NavMeshCache::SetDirectory("");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ph::test
