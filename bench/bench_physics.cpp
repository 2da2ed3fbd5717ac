// Physics costs in a room of the house: one step with twenty creatures about, one ray across.

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace ph {
namespace {

// A 5 x 2.6 x 4 m room with furniture and twenty small dynamic bodies scattered on the floor.
struct Room {
    // Declared first because the world and the bodies below are plain pointers to things created
    // through this scene; they are valid only while it lives.
    Scene scene;
    PhysicsWorld* world = nullptr;
    std::vector<RigidBody*> creatures;

    Room() {
        Time::Reset();
        world = &scene.EnsureSystem<PhysicsWorld>();
        // Adds a collider without a RigidBody: only the creatures below get bodies.
        auto box = [&](const char* name, Vec3 center, Vec3 size) {
            GameObject* o = scene.NewObject(name);
            o->transform().SetPosition(center);
            o->AddComponent<BoxCollider>()->SetSize(size);
        };
        // The 0.2 m slabs sit outside the room's volume: the floor's top is at y 0, the ceiling's
        // underside at 2.6, and the walls' inner faces at x ±2.5 and z ±2.
        box("Floor", {0, -0.1f, 0}, {5, 0.2f, 4});
        box("Ceiling", {0, 2.7f, 0}, {5, 0.2f, 4});
        box("WallN", {0, 1.3f, 2.1f}, {5, 2.6f, 0.2f});
        box("WallS", {0, 1.3f, -2.1f}, {5, 2.6f, 0.2f});
        box("WallE", {2.6f, 1.3f, 0}, {0.2f, 2.6f, 4});
        box("WallW", {-2.6f, 1.3f, 0}, {0.2f, 2.6f, 4});
        box("Table", {0, 0.75f, 0}, {1.6f, 0.05f, 0.9f});
        box("TableLeg1", {0.75f, 0.37f, 0.4f}, {0.05f, 0.74f, 0.05f});
        box("TableLeg2", {-0.75f, 0.37f, 0.4f}, {0.05f, 0.74f, 0.05f});
        box("TableLeg3", {0.75f, 0.37f, -0.4f}, {0.05f, 0.74f, 0.05f});
        box("TableLeg4", {-0.75f, 0.37f, -0.4f}, {0.05f, 0.74f, 0.05f});
        box("Bed", {-1.6f, 0.25f, 1.0f}, {1.6f, 0.5f, 2.0f});
        box("Wardrobe", {2.2f, 1.0f, -1.5f}, {0.6f, 2.0f, 1.0f});
        box("Counter", {1.5f, 0.45f, 1.6f}, {2.0f, 0.9f, 0.6f});
        box("Chair1", {0.4f, 0.22f, -0.8f}, {0.45f, 0.45f, 0.45f});
        box("Chair2", {-0.4f, 0.22f, -0.8f}, {0.45f, 0.45f, 0.45f});
        for (int i = 0; i < 20; ++i) {
            GameObject* o = scene.NewObject("Creature");
            const float a = static_cast<float>(i) * 0.9f;
            // Scatters the creatures on a widening curve that stays within the walls: the x radius
            // grows from 0.6 for the first to 0.6 + 0.08 * 19 = 2.12 for the last, while z keeps
            // within ±1.4. At y 0.02 a sphere just touches the floor.
            o->transform().SetPosition(Vec3(std::cos(a) * (0.6f + 0.08f * i), 0.02f, std::sin(a) * 1.4f));
            if (i % 2)
                o->AddComponent<BoxCollider>()->SetSize(Vec3(0.03f, 0.015f, 0.04f));
            else
                o->AddComponent<SphereCollider>()->SetRadius(0.02f);
            auto* body = o->AddComponent<RigidBody>();
            body->mass = 0.01f;
            // The odd creatures, which are the boxes, keep their orientation; the spheres are free
            // to roll.
            body->freezeRotation = i % 2 == 1;
            creatures.push_back(body);
        }
        // Fifty steps make one simulated second, spent here so that neither benchmark times it.
        for (int i = 0; i < 50; ++i) world->FixedStep(0.02f);  // settle onto the floor
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Room room;
    int tick = 0;
    for (auto _ : state) {
        // The creatures keep walking, so none falls asleep.
        for (size_t i = 0; i < room.creatures.size(); ++i) {
            // The push turns by 0.05 rad a tick, a full circle in about 126 ticks, so no creature
            // is driven one way for good. Adding i makes the creatures push in different
            // directions.
            const float a = 0.05f * static_cast<float>(tick) + static_cast<float>(i);
            room.creatures[i]->AddForce(Vec3(std::cos(a), 0, std::sin(a)) * 0.05f);
        }
        room.world->FixedStep(0.02f);
        ++tick;
    }
}
BENCHMARK(BM_PhysicsStep);

void BM_RaycastAcrossRoom(benchmark::State& state) {
    Room room;
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        // Runs from near one upper corner towards the opposite lower one. It passes beside the
        // table top and meets the front of the counter, so a hit is expected on every cast.
        hits += room.world->Raycast(Vec3(-2.3f, 1.8f, -1.8f), Vec3(4.6f, -1.5f, 3.6f), hit);
        benchmark::DoNotOptimize(hit.distance);
    }
    // Each hit adds one, so a single miss makes the counts differ and voids the result.
    if (hits != static_cast<int>(state.iterations())) state.SkipWithError("the ray missed the room");
}
BENCHMARK(BM_RaycastAcrossRoom);

}  // namespace
}  // namespace ph

BENCHMARK_MAIN();
