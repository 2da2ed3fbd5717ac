// The game as it ships: loading the house scenes and baking the house's navmesh. Frame costs of the
// running game are timed by `make bench` through the executable itself (headless and rendered).

#include "app/engine_registration.h"
#include "core/game_mode_state.h"
#include "platform/content/content_paths.h"
#include "platform/content/scene_loader.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_cache.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

namespace ph {
namespace {

void Setup() {
    static bool done = false;
    if (done) return;
    done = true;
    Debug::SetEcho(false);
    SetContentRoot(PESTHOUSE_CONTENT_DIR);
    RegisterAllComponents(TypeRegistry::Global());
    InstallLoadSteps();
}

// Loads the mode-1 house (as the cockroach's game) into scene and collects its navmesh input; on a failed
// load the benchmark is skipped with the loader's message.
std::optional<NavMeshBuildInput> LoadHouseNavInput(benchmark::State& state, Scene& scene) {
    Setup();
    GameModeState::gameMode = GameMode::Cockroach;
    if (const Status r = SceneLoader::LoadAndSwitch("GameMode1", scene); !r.ok()) {
        state.SkipWithError(r.message().c_str());
        return std::nullopt;
    }
    return CollectNavInput(scene).value();
}

// The whole load of "GameMode1" as the game starts it: read, build, navmesh, switch; with the
// argument 1 the navmesh comes from the cache, as on every start after the first.
void BM_LoadGameMode1(benchmark::State& state) {
    Setup();
    const std::string dir = std::filesystem::temp_directory_path() / "ph_bench_loadcache";
    NavMeshCache::SetDirectory(state.range(0) ? dir : "");
    for (auto _ : state) {
        Random::Seed(1);
        Time::Reset();
        GameModeState::gameMode = GameMode::Cockroach;
        Scene scene;
        const Status r = SceneLoader::LoadAndSwitch("GameMode1", scene);
        if (!r.ok()) state.SkipWithError(r.message().c_str());
        scene.Clear(false);
    }
    NavMeshCache::SetDirectory("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadGameMode1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bake of the house's real geometry, with no cache to read.
void BM_HouseNavBakeCold(benchmark::State& state) {
    Scene scene;
    const std::optional<NavMeshBuildInput> house = LoadHouseNavInput(state, scene);
    if (!house) return;
    const NavMeshBuildInput& input = *house;
    for (auto _ : state) {
        Result<NavBake> baked = NavMesh::Bake(input, NavAgentConfig{});
        if (!baked.ok()) {
            state.SkipWithError(baked.message().c_str());
            break;
        }
        benchmark::DoNotOptimize(baked->navMesh);
    }
    state.counters["triangles"] = static_cast<double>(input.indices.size() / 3);
    scene.Clear(false);
}
BENCHMARK(BM_HouseNavBakeCold)->Unit(benchmark::kMillisecond);

// The same house's navmesh read back from the cache file (key, read, checksum, Detour init).
void BM_HouseNavBakeCached(benchmark::State& state) {
    Scene scene;
    const std::optional<NavMeshBuildInput> house = LoadHouseNavInput(state, scene);
    if (!house) return;
    const NavMeshBuildInput& input = *house;
    const std::string dir = std::filesystem::temp_directory_path() / "ph_bench_navcache";
    NavMeshCache::SetDirectory(dir);
    static_cast<void>(NavMeshCache::BakeOrLoad("House", input, NavAgentConfig{}));  // warm the cache
    for (auto _ : state) {
        bool fromCache = false;
        Result<NavBake> r = NavMeshCache::BakeOrLoad("House", input, NavAgentConfig{}, &fromCache);
        if (!r.ok() || !fromCache) {
            state.SkipWithError("the cache was not used");
            break;
        }
        benchmark::DoNotOptimize(r->navMesh);
    }
    NavMeshCache::SetDirectory("");
    std::filesystem::remove_all(dir);
    scene.Clear(false);
}
BENCHMARK(BM_HouseNavBakeCached)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ph

BENCHMARK_MAIN();
