// Scene load: read, build and bake the navmesh of a scene, then switch to it.

#include "app/engine_registration.h"
#include "platform/content/scene_loader.h"

#include <benchmark/benchmark.h>

namespace {

void LoadScene(benchmark::State& state, const char* name) {
    ph::RegisterAllComponents(ph::TypeRegistry::Global());
    ph::InstallLoadSteps();
    for (auto _ : state) {
        ph::Scene live;
        const ph::Status r = ph::SceneLoader::LoadAndSwitch(name, live);
        if (!r.ok()) state.SkipWithError(r.message().c_str());
        benchmark::DoNotOptimize(live.objectCount());
    }
}
BENCHMARK_CAPTURE(LoadScene, Sandbox, "Sandbox")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
