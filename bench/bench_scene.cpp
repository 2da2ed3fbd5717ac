// Frame-loop cost of the scene core.

#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public ph::Component {
public:
    float angle = 0.f;
    void OnTick() override { angle += ph::Time::deltaTime(); }
    void OnFixedTick() override { angle -= 0.5f * ph::Time::deltaTime(); }
};

// One frame (1/60 s, so about one fixed step) of 1,000 ticking components on 1,000 objects
// nested ten deep under 100 roots.
void BM_FrameWithThousandTickingComponents(benchmark::State& state) {
    ph::Time::Reset();
    ph::Scene scene;
    for (int r = 0; r < 100; ++r) {
        ph::Transform* parent = nullptr;
        for (int d = 0; d < 10; ++d) {
            ph::GameObject* o = scene.NewObject("o", parent);
            o->AddComponent<Spinner>();
            parent = &o->transform();
        }
    }
    scene.Frame(1 / 60.f);
    for (auto _ : state) scene.Frame(1 / 60.f);
    state.counters["components"] = 1000;
}
BENCHMARK(BM_FrameWithThousandTickingComponents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
