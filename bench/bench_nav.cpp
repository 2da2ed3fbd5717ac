// Navigation costs: baking a house, planning across it, and agents walking it headless.

#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace ph {
namespace {

// One storey, 12 x 10 m, five rooms with 0.8 m doors, some furniture, three room areas.
//   z 10 +--------+--------+--------+
//        | bedroom| child  | hall   |
//   z 5  +---  ---+---  ---+---  ---+
//        | living       | kitchen   |
//   z 0  +--------------+-----------+
//       x 0      4      8  7      12
NavMeshBuildInput HouseInput() {
    NavMeshBuildInput in;
    const float h = 2.6f, t = 0.15f;
    // Boxes are given as centre and full size: this one spans y -0.2 to 0, so the walkable floor
    // lies at y 0.
    in.AddBox({6.f, -0.1f, 5.f}, {12.f, 0.2f, 10.f});
    // Outer walls.
    in.AddBox({6.f, h / 2, 0.f}, {12.f, h, t});
    in.AddBox({6.f, h / 2, 10.f}, {12.f, h, t});
    in.AddBox({0.f, h / 2, 5.f}, {t, h, 10.f});
    in.AddBox({12.f, h / 2, 5.f}, {t, h, 10.f});
    // A wall along x at z with door gaps centred on the given x positions.
    auto wallX = [&](float z, float x0, float x1, std::vector<float> doors) {
        // `at` is where the next piece of wall starts. Each door closes the piece before it and
        // moves `at` 0.4 m past its centre, so the doors must be listed in ascending order. With
        // x0 0 and a first door at 2, the piece runs from 0 to 1.6 (centre 0.8) and the next one
        // starts at 2.4. An empty list gives one solid wall.
        float at = x0;
        for (float d : doors) {
            // No piece is added when the door begins at or before `at`, which would give a box of
            // zero or negative length.
            if (d - 0.4f > at) in.AddBox({(at + d - 0.4f) / 2, h / 2, z}, {d - 0.4f - at, h, t});
            at = d + 0.4f;
        }
        if (x1 > at) in.AddBox({(at + x1) / 2, h / 2, z}, {x1 - at, h, t});
    };
    auto wallZ = [&](float x, float z0, float z1, std::vector<float> doors) {
        float at = z0;
        for (float d : doors) {
            if (d - 0.4f > at) in.AddBox({x, h / 2, (at + d - 0.4f) / 2}, {t, h, d - 0.4f - at});
            at = d + 0.4f;
        }
        if (z1 > at) in.AddBox({x, h / 2, (at + z1) / 2}, {t, h, z1 - at});
    };
    // One door for each room behind this wall: the two solid walls below split that half at x 4
    // and x 8, so those rooms connect only through the front half.
    wallX(5.f, 0.f, 12.f, {2.f, 6.f, 10.f});
    wallZ(4.f, 5.f, 10.f, {});
    wallZ(8.f, 5.f, 10.f, {});
    wallZ(7.f, 0.f, 5.f, {2.5f});
    // Furniture.
    in.AddBox({1.2f, 0.25f, 8.f}, {1.6f, 0.5f, 2.f});     // big bed
    in.AddBox({5.f, 0.25f, 8.8f}, {0.9f, 0.5f, 1.8f});    // girl's bed
    in.AddBox({3.f, 0.375f, 2.5f}, {1.2f, 0.75f, 0.8f});  // dining table
    in.AddBox({11.5f, 0.45f, 2.5f}, {0.6f, 0.9f, 4.f});   // kitchen counter
    // The area boxes follow the room walls (here x 0 to 4, z 5 to 10) and straddle the floor from
    // y -0.5 to 0.5. The living room and the hall get no area.
    in.areas.push_back({.center = {2.f, 0.f, 7.5f}, .size = {4.f, 1.f, 5.f}, .area = "WalkableBedRoom"});
    in.areas.push_back({.center = {6.f, 0.f, 7.5f}, .size = {4.f, 1.f, 5.f}, .area = "WalkableChildRoom"});
    in.areas.push_back({.center = {9.5f, 0.f, 2.5f}, .size = {5.f, 1.f, 5.f}, .area = "WalkableKitchenRoom"});
    return in;
}

// Nine floor points, at least one in each room and all clear of the furniture, so they can serve
// both as starts and as goals.
const std::vector<Vec3>& Spots() {
    static const std::vector<Vec3> spots = {{1.f, 0.f, 1.f},   {6.f, 0.f, 1.f},  {10.f, 0.f, 1.f},
                                            {2.5f, 0.f, 6.5f}, {6.f, 0.f, 6.f},  {10.f, 0.f, 9.f},
                                            {9.f, 0.f, 4.f},   {3.f, 0.f, 4.5f}, {6.5f, 0.f, 9.5f}};
    return spots;
}

// Baked on the first call and then shared, so benchmarks that fetch it before their loop do not
// time the bake. A failed bake leaves it null.
std::shared_ptr<NavMesh> HouseMesh() {
    static std::shared_ptr<NavMesh> mesh = [] {
        Result<NavBake> baked = NavMesh::Bake(HouseInput());
        return baked.ok() ? baked->navMesh : nullptr;
    }();
    return mesh;
}

void BM_BakeHouse(benchmark::State& state) {
    // The geometry is built outside the loop, so only the bake is timed.
    const NavMeshBuildInput input = HouseInput();
    int polygons = 0;
    for (auto _ : state) {
        Result<NavBake> r = NavMesh::Bake(input);
        if (!r.ok()) {
            state.SkipWithError(r.message().c_str());
            break;
        }
        polygons = r->stats.polygons;
        benchmark::DoNotOptimize(r->navMesh);
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond);

// Bedroom corner to the far kitchen corner: the longest plan in the house.
void BM_FindPathAcrossHouse(benchmark::State& state) {
    auto mesh = HouseMesh();
    NavPath path;
    for (auto _ : state) {
        // The only way leads through the bedroom door at x 2 into the living room, then through
        // the door at z 2.5 into the kitchen.
        const bool found = mesh->FindPath({0.6f, 0.f, 9.4f}, {11.f, 0.f, 0.6f}, &path);
        benchmark::DoNotOptimize(found);
    }
    state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_FindPathAcrossHouse)->Unit(benchmark::kMicrosecond);

void BM_SamplePositionInArea(benchmark::State& state) {
    auto mesh = HouseMesh();
    Vec3 out;
    for (auto _ : state) {
        // The point lies inside the named room's area, 0.1 m above the floor.
        benchmark::DoNotOptimize(mesh->SamplePosition({6.f, 0.1f, 7.f}, 0.8f, "WalkableChildRoom", &out));
    }
}
BENCHMARK(BM_SamplePositionInArea)->Unit(benchmark::kMicrosecond);

// Eight agents roaming between the rooms for 60 s of game time at 60 frames a second.
void BM_EightAgentsWalkSixtySeconds(benchmark::State& state) {
    auto mesh = HouseMesh();
    const auto& spots = Spots();
    long arrivals = 0;
    for (auto _ : state) {
        // Each iteration starts again from a reset clock and a new scene, so it repeats the same
        // walk. Building the scene is part of the time measured.
        Time::Reset();
        Scene scene;
        scene.EnsureSystem<NavMeshSystem>().SetNavMesh(mesh);
        std::vector<NavMeshAgent*> agents;
        std::vector<size_t> next;
        for (size_t i = 0; i < 8; ++i) {
            GameObject* o = scene.NewObject("agent");
            o->transform().SetPosition(spots[i % spots.size()]);
            auto* a = o->AddComponent<NavMeshAgent>();
            a->speed = 1.5f;
            agents.push_back(a);
            // Agent i starts on spot i and goes first to spot i + 3, then onward through the list,
            // wrapping at nine: agent 7 starts on spot 7 and heads for 10 % 9 = 1.
            next.push_back(i + 3);
        }
        for (int frame = 0; frame < 60 * 60; ++frame) {
            for (size_t i = 0; i < agents.size(); ++i) {
                // Exactly zero counts as arrived. The first destinations are handed out here too,
                // so this relies on an agent without a path reporting zero, and `arrivals` counts
                // those first ones as well.
                if (agents[i]->remainingDistance() != 0.f) continue;
                agents[i]->SetDestination(spots[next[i]++ % spots.size()]);
                ++arrivals;
            }
            scene.Frame(1.f / 60.f);
        }
    }
    // The total is divided by the iterations, which gives the destinations handed out per
    // simulated minute.
    state.counters["arrivals"] =
        benchmark::Counter(static_cast<double>(arrivals), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EightAgentsWalkSixtySeconds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ph
BENCHMARK_MAIN();
