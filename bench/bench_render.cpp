// Frame time of the renderer at 1280 x 720 off-screen (llvmpipe on the build machine): a room with
// a floor, four walls, 50 boxes and 3 lights, seen from inside.

#include "platform/render/offscreen_context.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace ph;

// Leaves the mesh at the component's default, while the floor names its own. The scale acts as the
// size in metres, as the wall calls below show.
MeshRenderer* Box(Scene& scene, const Vec3& pos, const Vec3& scale, const Vec4& color) {
    GameObject* o = scene.NewObject("Box");
    o->transform().SetPosition(pos);
    o->transform().SetLocalScale(scale);
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->color = color;
    return mr;
}

void BuildRoom(Scene& scene) {
    GameObject* cam = scene.NewObject("Camera");
    cam->SetTag("MainCamera");
    // Stands 1 m in from two walls and looks across the diagonal and slightly down, which leaves
    // part of the room behind the camera.
    cam->transform().SetPosition({-4.f, 1.6f, -4.f});
    cam->transform().LookAt({1.f, 0.6f, 1.f});
    cam->AddComponent<Camera>();

    GameObject* floor = scene.NewObject("Floor");
    auto* f = floor->AddComponent<MeshRenderer>();
    f->mesh = "plane";
    f->color = {0.6f, 0.5f, 0.4f, 1};
    const Vec4 wall(0.85f, 0.85f, 0.8f, 1);
    Box(scene, {0, 1.3f, 5}, {10, 2.6f, 0.1f}, wall);
    Box(scene, {0, 1.3f, -5}, {10, 2.6f, 0.1f}, wall);
    Box(scene, {5, 1.3f, 0}, {0.1f, 2.6f, 10}, wall);
    Box(scene, {-5, 1.3f, 0}, {0.1f, 2.6f, 10}, wall);

    // A fixed seed gives the same boxes on every run, so timings can be compared.
    Random::Seed(7);
    for (int i = 0; i < 50; ++i) {
        const float s = Random::Range(0.2f, 0.8f);
        // Half the side as height rests each cube on the floor: a side of 0.6 puts the centre at
        // 0.3.
        Box(scene, {Random::Range(-4.5f, 4.5f), s * 0.5f, Random::Range(-4.5f, 4.5f)}, Vec3(s),
            {Random::Range(0.2f, 1.f), Random::Range(0.2f, 1.f), Random::Range(0.2f, 1.f), 1});
    }

    Light* sun = scene.NewObject("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    // Only the rotation is set, since a directional light has a direction and no place; this one
    // shines steeply down.
    sun->transform().SetRotation(LookRotation({0.3f, -1.f, 0.4f}));
    for (float x : {-2.5f, 2.5f}) {
        GameObject* o = scene.NewObject("Lamp");
        o->transform().SetPosition({x, 2.3f, 0});
        Light* lamp = o->AddComponent<Light>();
        lamp->color = {1, 0.8f, 0.6f, 1};
        lamp->intensity = 2.f;
        lamp->range = 6.f;
    }
}

// samples: 0 draws single-sampled, 4 with the screenshot's multisampling.
void BM_RenderRoom(benchmark::State& state) {
    // The sample count is the benchmark's argument, 0 or 4 as registered below.
    auto made = OffscreenContext::Create(1280, 720, static_cast<int>(state.range(0)));
    if (!made.ok()) {
        state.SkipWithError(made.message().c_str());
        return;
    }
    auto context = std::move(*made);
    auto started = Renderer::Create();
    if (!started.ok()) {
        state.SkipWithError(started.message().c_str());
        return;
    }
    auto renderer = std::move(*started);
    Time::Reset();
    Scene scene;
    BuildRoom(scene);
    // The scene advances once, here; the timed loop draws the same unmoving room again and again,
    // so no scene update is in the figure.
    scene.Frame(1 / 60.f);
    context->Bind();
    renderer->Render(scene, 1280, 720);  // first frame uploads meshes
    context->Finish();
    for (auto _ : state) {
        renderer->Render(scene, 1280, 720);
        // Finish is inside the timed loop, so the figure covers the drawing and its completion
        // together.
        context->Finish();
    }
    state.counters["drawCalls"] = renderer->stats().drawCalls;
    state.counters["meshes"] = renderer->stats().meshesDrawn;
    state.counters["culled"] = renderer->stats().meshesCulled;
    state.SetLabel(context->backend());
    // Released here while the scene and the context still exist; left to scope exit, the scene
    // would be destroyed before it.
    renderer.reset();
}
// Wall-clock time is used because a software rasteriser such as llvmpipe draws on worker threads,
// whose work the main thread's CPU time would leave out.
BENCHMARK(BM_RenderRoom)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
