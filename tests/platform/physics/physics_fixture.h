#pragma once
// Small scenes for the physics tests: static boxes, bodies, and a component that records every
// physics hook it hears, stamped with the physics step it came in.

#include "platform/physics/physics.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ph::test {

struct PhysicsEvent {
    std::string kind;   // "fixed", "stay", "exit", "enter", "tstay", "texit"
    uint64_t step = 0;  // the physics step it came in, counted from 1
    Collider* other = nullptr;
    Collider* self = nullptr;
    Vec3 point{0.f}, normal{0.f};
};

class Listener : public Component {
public:
    std::vector<PhysicsEvent> events;
    bool recordFixed = false;

    int Count(const std::string& kind, const Collider* other = nullptr) const {
        int n = 0;
        for (auto& e : events) n += e.kind == kind && (!other || e.other == other);
        return n;
    }
    const PhysicsEvent* Last(const std::string& kind) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.kind);
        return out;
    }

    void OnFixedTick() override {
        if (recordFixed) Add("fixed");
    }
    void OnContactStay(const ContactInfo& c) override {
        Add("stay", c.collider, c.thisCollider, c.point, c.normal);
    }
    void OnContactExit(const ContactInfo& c) override {
        Add("exit", c.collider, c.thisCollider, c.point, c.normal);
    }
    void OnTriggerEnter(Collider& other) override { Add("enter", &other); }
    void OnTriggerStay(Collider& other) override { Add("tstay", &other); }
    void OnTriggerExit(Collider& other) override { Add("texit", &other); }

private:
    void Add(const char* kind, Collider* other = nullptr, Collider* self = nullptr, Vec3 point = Vec3(0.f),
             Vec3 normal = Vec3(0.f)) {
        // The scene counts a step once it is over.
        events.push_back({kind, gameObject().scene().fixedStepCount() + 1, other, self, point, normal});
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Debug::ClearRecent();
    }

    PhysicsWorld& world() { return scene.EnsureSystem<PhysicsWorld>(); }

    GameObject* Box(const std::string& name, const Vec3& position, const Vec3& size,
                    Transform* parent = nullptr) {
        GameObject* o = scene.NewObject(name, parent);
        o->transform().SetPosition(position);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    // A dynamic box: the body and its collider on one object.
    GameObject* Body(const std::string& name, const Vec3& position, const Vec3& size, float mass = 1.f) {
        GameObject* o = Box(name, position, size);
        o->AddComponent<RigidBody>()->mass = mass;
        return o;
    }
    // One physics step per frame.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) scene.Frame(Time::fixedDeltaTime());
    }
    uint64_t step() const { return scene.fixedStepCount(); }  // the last step run

    static bool Logged(const std::string& part) {
        for (auto& line : Debug::RecentLines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    Scene scene;
};

}  // namespace ph::test
