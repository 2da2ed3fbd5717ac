// The house's doors, in the real game scene: only humans open them.
#include "world/door.h"

#include "platform/physics/physics.h"
#include "world_fixture.h"

namespace ph {
namespace {

class DoorTest : public testing::Test {
protected:
    void SetUp() override {
        test::ResetWorldObjects();
        const Status loaded = SceneLoader::LoadAndSwitch("GameMode1", scene);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        GameObject* o = scene.FindByPath("House/Doors/Door_Bedroom");
        ASSERT_NE(o, nullptr);
        door = o->GetComponent<Door>();
        animator = o->GetComponent<Animator>();
        ASSERT_TRUE(door && animator && door->doorCollider);
        frame = &o->transform();
    }
    void TearDown() override { scene.Clear(false); }

    // A kinematic stand-in that walks straight through the doorway at `speed` m/s, from 1.2 m before
    // the door to 1.2 m past it; calls `each` after every frame.
    template <class F>
    void WalkThrough(const std::string& tag, float speed, F each) {
        GameObject* walker = scene.NewObject("Walker");
        walker->SetTag(tag);
        walker->AddComponent<BoxCollider>()->SetSize(Vec3(0.4f, 1.6f, 0.3f));
        auto* body = walker->AddComponent<RigidBody>();
        body->isKinematic = true;
        const Vec3 through = frame->forward();
        const Vec3 start = frame->position() - through * 1.2f + Vec3(0, 0.85f, 0);
        walker->transform().SetPosition(start);
        const int frames = static_cast<int>(2.4f / speed * 60.f);
        for (int f = 1; f <= frames; ++f) {
            body->MovePosition(start + through * (speed * static_cast<float>(f) / 60.f));
            scene.Frame(1.f / 60.f);
            each();
        }
        scene.Destroy(walker);
        scene.Frame(1.f / 60.f);
    }

    Scene scene;
    Door* door = nullptr;
    Animator* animator = nullptr;
    Transform* frame = nullptr;
};

TEST_F(DoorTest, AHumanWalkingThroughOpensItAndItClosesBehindThem) {
    scene.Frame(1.f / 60.f);
    EXPECT_FALSE(door->open);
    EXPECT_TRUE(door->doorCollider->enabled());
    bool wasOpen = false, last = false;
    uint64_t changedAtStep = 0;
    float widest = 0.f;
    WalkThrough("Human", 1.f, [&] {
        if (door->open) {
            wasOpen = true;
            EXPECT_TRUE(animator->GetCurrentState(0).IsName("Open"));
            EXPECT_EQ(animator->speed, 1.f);
            widest = std::max(widest, animator->GetCurrentState(0).normalizedTime);
        }
        // The leaf lets people through exactly while the door is meant to be open (from the next
        // physics step on: a frame may pass without one).
        if (door->open != last) changedAtStep = scene.fixedStepCount();
        if (door->open == last && scene.fixedStepCount() > changedAtStep) {
            EXPECT_EQ(door->doorCollider->enabled(), !door->open);
        }
        last = door->open;
    });
    EXPECT_TRUE(wasOpen);
    EXPECT_GT(widest, 1.f) << "the swing played through while the human was in the doorway";
    // Left after the full swing: it swings shut, the same state played backwards.
    EXPECT_FALSE(door->open);
    scene.Frame(1.f / 60.f);
    EXPECT_EQ(animator->speed, -1.f);
    EXPECT_TRUE(door->doorCollider->enabled());
    for (int i = 0; i < 90; ++i) scene.Frame(1.f / 60.f);
    EXPECT_LT(animator->GetCurrentState(0).normalizedTime, 0.f);
}

TEST_F(DoorTest, OnlyHumansOpenItAndOneWhoLeavesMidSwingLeavesItOpen) {
    WalkThrough("Player", 1.f, [&] { EXPECT_FALSE(door->open); });
    EXPECT_TRUE(door->doorCollider->enabled());

    // Through the 1.4 m doorway in under the one-second swing.
    WalkThrough("Human", 4.f, [] {});
    for (int i = 0; i < 120; ++i) scene.Frame(1.f / 60.f);
    EXPECT_TRUE(door->open);
    EXPECT_FALSE(door->doorCollider->enabled());
    // The next human to leave after a full swing closes it.
    WalkThrough("Human", 1.f, [] {});
    EXPECT_FALSE(door->open);
}

}  // namespace
}  // namespace ph
