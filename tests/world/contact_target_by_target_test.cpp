#include "world/contact_target_by_target.h"

#include "platform/content/scene_loader.h"
#include "platform/physics/physics.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "world/world_components.h"

#include <gtest/gtest.h>

#include <string>

namespace ph {
namespace {

// The player's head: a small trigger box on a kinematic body at the origin, checking every 0.1 s,
// and things to touch around it.
class ContactTargetTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Debug::ClearRecent();
        GameObject* head = scene.NewObject("Head");
        head->AddComponent<RigidBody>()->isKinematic = true;
        auto* volume = head->AddComponent<BoxCollider>();
        volume->SetSize(Vec3(0.2f));
        volume->SetTrigger(true);
        target = head->AddComponent<ContactTargetByTarget>();
        target->checkTime = 0.1f;
        target->checkTag = std::vector<std::string>{"Foods", "Human", "Wall"};
    }
    // A static box reaching into the head volume: its pivot at x metres from the head's pivot, its
    // near face at a tenth of that (so the order of the x is the order of the distances).
    GameObject* Thing(const std::string& name, const std::string& tag, float x, float y = 0.f) {
        GameObject* o = scene.NewObject(name);
        o->SetTag(tag);
        o->transform().SetPosition(Vec3(x, y, 0));
        o->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f * std::abs(x), 0.05f, 0.05f));
        return o;
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) scene.Frame(Time::fixedDeltaTime());
    }
    GameObject* Looked() const { return target->lookObject.get(); }

    Scene scene;
    ContactTargetByTarget* target = nullptr;
};

TEST_F(ContactTargetTest, ChecksEveryCheckTimeForTheNearestAcceptedCollider) {
    Thing("Apple", "Foods", 0.3f);
    Thing("Man", "Human", -0.5f);
    Thing("Dust", "Untagged", 0.15f);  // nearest, but not an accepted tag
    Step(4);                           // 0.08 s since start
    EXPECT_EQ(Looked(), nullptr);
    Step(3);
    ASSERT_NE(Looked(), nullptr);
    EXPECT_EQ(Looked()->name(), "Apple");
    bool logged = false;
    for (const std::string& line : Debug::RecentLines()) logged |= line == "Foods" || line == "Human";
    EXPECT_TRUE(logged);

    // The result holds between checks; once nothing touches, the check after next (the next one
    // still sees what touched before the move) empties it.
    scene.Find("Apple")->transform().SetPosition(Vec3(5, 0, 0));
    scene.Find("Man")->transform().SetPosition(Vec3(-5, 0, 0));
    Step();
    EXPECT_EQ(Looked()->name(), "Apple");
    Step(15);
    EXPECT_EQ(Looked(), nullptr);
}

TEST_F(ContactTargetTest, AThingWinsOverAPlainSurfaceNearerToTheHead) {
    target->checkTag = std::vector<std::string>{"Foods", "Untagged"};
    Thing("TableTop", "Untagged", 0.12f);
    Thing("Banana", "Foods", -0.6f);
    Step(2);
    target->Check();
    ASSERT_NE(Looked(), nullptr);
    EXPECT_EQ(Looked()->name(), "Banana");
}

TEST_F(ContactTargetTest, OnEqualDistancesTheOneCollectedFirstWins) {
    for (bool wallFirst : {true, false}) {
        SCOPED_TRACE(wallFirst);
        GameObject* wall = Thing("Wall", "Wall", 0.4f);
        GameObject* girl = Thing("Girl", "Human", -0.4f);
        (wallFirst ? girl : wall)->SetActive(false);
        Step();
        (wallFirst ? girl : wall)->SetActive(true);
        Step(3);  // the other one touches for longer, collected three times
        target->Check();
        ASSERT_NE(Looked(), nullptr);
        EXPECT_EQ(Looked(), wallFirst ? wall : girl);
        scene.Destroy(wall);
        scene.Destroy(girl);
        Step();
        target->Check();
    }
}

TEST_F(ContactTargetTest, DestroyedCollidersAreSkippedAndASecondCheckFindsNothing) {
    GameObject* near = Thing("Pear", "Foods", 0.2f);
    Thing("Table", "Wall", 0.6f);
    Step(2);
    scene.Destroy(near);
    Step();  // still collected during this step, destroyed at its end
    target->Check();
    ASSERT_NE(Looked(), nullptr);
    EXPECT_EQ(Looked()->name(), "Table");
    target->Check();  // no physics step since the last check
    EXPECT_EQ(Looked(), nullptr);

    Step();
    target->CleanTemp();
    target->Check();
    EXPECT_EQ(Looked(), nullptr);
}

TEST_F(ContactTargetTest, AuthoredTagListAbsentCollectsEverythingEmptyCollectsNothing) {
    RegisterWorldComponents(TypeRegistry::Global());
    RegisterPhysicsComponents(TypeRegistry::Global());
    Thing("Dust", "Untagged", 0.15f, 5.f);
    Thing("Crumb", "Untagged", 0.15f, 10.f);
    const char* const kHeads = R"({ "objects": [
      { "name": "Any", "position": [0, 5, 0], "components": [ { "type": "RigidBody", "isKinematic": true },
          { "type": "BoxCollider", "size": [0.2, 0.2, 0.2], "isTrigger": true },
          { "type": "ContactTargetByTarget" } ] },
      { "name": "None", "position": [0, 10, 0], "components": [ { "type": "RigidBody", "isKinematic": true },
          { "type": "BoxCollider", "size": [0.2, 0.2, 0.2], "isTrigger": true },
          { "type": "ContactTargetByTarget", "checkTag": [] } ] } ] })";
    Scene staging;
    const Status loaded = SceneLoader().LoadText(kHeads, "heads.json", staging);
    ASSERT_TRUE(loaded.ok()) << loaded.message();
    scene.Adopt(staging);
    auto* any = scene.Find("Any")->GetComponent<ContactTargetByTarget>();
    auto* none = scene.Find("None")->GetComponent<ContactTargetByTarget>();
    EXPECT_FALSE(any->checkTag.has_value());
    ASSERT_TRUE(none->checkTag.has_value());
    EXPECT_EQ(any->checkTime, 1.f);
    Step(2);
    any->Check();
    none->Check();
    ASSERT_NE(any->lookObject.get(), nullptr);
    EXPECT_EQ(any->lookObject->name(), "Dust");
    EXPECT_EQ(none->lookObject.get(), nullptr);
}

}  // namespace
}  // namespace ph
