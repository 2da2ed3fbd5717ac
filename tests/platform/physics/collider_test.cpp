#include "physics_fixture.h"
#include "platform/scene/reflection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ph {
namespace {

using test::PhysicsTest;

class ColliderTest : public PhysicsTest {
protected:
    // A collider 3 m along +z from the origin: static, or the only part of a kinematic body on its
    // parent. Settled: several steps have passed over it without anything changing.
    static Collider* Settled(Scene& scene, const std::string& kind, bool bodyPart) {
        GameObject* holder = scene.NewObject("Holder");
        holder->transform().SetPosition(Vec3(0, 0, 3));
        GameObject* o = holder;
        if (bodyPart) {
            holder->AddComponent<RigidBody>()->isKinematic = true;
            o = scene.NewObject("Part", &holder->transform());
        }
        Collider* c = nullptr;
        if (kind == "box") {
            auto* box = o->AddComponent<BoxCollider>();
            box->SetSize(Vec3(0.5f));
            c = box;
        } else if (kind == "sphere") {
            auto* sphere = o->AddComponent<SphereCollider>();
            sphere->SetRadius(0.25f);
            c = sphere;
        } else {
            auto* capsule = o->AddComponent<CapsuleCollider>();
            capsule->SetDirection(2);  // along the ray
            capsule->SetRadius(0.25f);
            capsule->SetHeight(1.f);
            c = capsule;
        }
        for (int i = 0; i < 4; ++i) scene.Frame(Time::fixedDeltaTime());
        return c;
    }

    // Distance to the first hit along +z from the origin; -1 for none.
    static float Hit(Scene& scene) {
        RaycastHit hit;
        return scene.EnsureSystem<PhysicsWorld>().Raycast(Vec3(0.f), Vec3(0, 0, 1), hit) ? hit.distance
                                                                                         : -1.f;
    }
};

// A collider that has not moved for a while is passed over by the sync: every change of its own
// fields must still reach the simulation at the next step, as the object's moves do.
TEST_F(ColliderTest, AChangedFieldOfAColliderAtRestReachesTheNextStep) {
    struct Case {
        std::string name, kind;
        float before;  // the hit before the change
        std::function<void(Collider&)> change;
        float after;
    };
    const Case cases[] = {
        {"box grows", "box", 2.75f, [](Collider& c) { static_cast<BoxCollider&>(c).SetSize(Vec3(2.f)); },
         2.f},
        {"box offset", "box", 2.75f,
         [](Collider& c) { static_cast<BoxCollider&>(c).SetCenter(Vec3(0, 0, 1)); }, 3.75f},
        {"sphere grows", "sphere", 2.75f, [](Collider& c) { static_cast<SphereCollider&>(c).SetRadius(1.f); },
         2.f},
        {"sphere offset", "sphere", 2.75f,
         [](Collider& c) { static_cast<SphereCollider&>(c).SetCenter(Vec3(0, 0, -1)); }, 1.75f},
        {"capsule longer", "capsule", 2.5f,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetHeight(3.f); }, 1.5f},
        {"capsule turned", "capsule", 2.5f,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetDirection(0); }, 2.75f},
        {"capsule thicker", "capsule", 2.5f,
         [](Collider& c) { static_cast<CapsuleCollider&>(c).SetRadius(1.f); }, 2.f},  // all cap
        {"becomes a trigger", "box", 2.75f, [](Collider& c) { c.SetTrigger(true); }, -1.f},
        {"moves to the layer rays ignore", "sphere", 2.75f,
         [](Collider& c) { c.SetLayer(kIgnoreRaycastLayer); }, -1.f},
        // What the loader does: writes an authored field in place through the type's field table.
        {"written as content", "box", 2.75f,
         [](Collider& c) {
             TypeRegistry registry;
             RegisterPhysicsComponents(registry);
             const FieldInfo* size = registry.Find("BoxCollider")->fields.Find("size");
             *static_cast<Vec3*>(size->access(&c)) = Vec3(1.f);
         },
         2.5f},
    };
    for (const Case& c : cases) {
        for (bool bodyPart : {false, true}) {
            SCOPED_TRACE(c.name + (bodyPart ? " (part of a body)" : " (static)"));
            Scene local;
            Collider* collider = Settled(local, c.kind, bodyPart);
            EXPECT_NEAR(Hit(local), c.before, 1e-3f);
            c.change(*collider);
            local.Frame(Time::fixedDeltaTime());
            EXPECT_NEAR(Hit(local), c.after, 1e-3f);
            for (int i = 0; i < 3; ++i) local.Frame(Time::fixedDeltaTime());
            EXPECT_NEAR(Hit(local), c.after, 1e-3f) << "a change holds while nothing else happens";
        }
    }
}

// The sync leaves static colliders at rest out of its walk: any move of one, by its own transform
// or an ancestor's, or a new parent that makes it part of a body, must still reach the next step.
TEST_F(ColliderTest, AStaticColliderLongAtRestFollowsEveryMove) {
    struct Case {
        std::string name;
        std::function<void(Scene&, GameObject& shelf, GameObject& book)> move;
        float after;  // the hit along +z from the origin
        bool onBody;
    };
    const Case cases[] = {
        {"moved",
         [](Scene&, GameObject&, GameObject& book) { book.transform().SetLocalPosition(Vec3(0, 0, 5)); },
         4.75f, false},
        {"its parent moved",
         [](Scene&, GameObject& shelf, GameObject&) { shelf.transform().SetPosition(Vec3(0, 0, 1)); }, 3.75f,
         false},
        {"grown by its object's scale",
         [](Scene&, GameObject&, GameObject& book) { book.transform().SetLocalScale(Vec3(2.f)); }, 2.5f,
         false},
        {"put on a cart that then moves",
         [](Scene& scene, GameObject&, GameObject& book) {
             GameObject* cart = scene.NewObject("Cart");
             cart->AddComponent<RigidBody>()->isKinematic = true;
             book.transform().SetParent(&cart->transform());
             cart->transform().SetPosition(Vec3(0, 0, 2));
         },
         4.75f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene local;
        GameObject* shelf = local.NewObject("Shelf");
        GameObject* book = local.NewObject("Book", &shelf->transform());
        book->transform().SetLocalPosition(Vec3(0, 0, 3));
        book->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
        local.NewObject("Lamp")->AddComponent<SphereCollider>();  // another static collider, elsewhere
        for (int i = 0; i < 10; ++i) local.Frame(Time::fixedDeltaTime());
        EXPECT_NEAR(Hit(local), 2.75f, 1e-3f);
        c.move(local, *shelf, *book);
        for (int i = 0; i < 2; ++i) local.Frame(Time::fixedDeltaTime());
        RaycastHit hit;
        ASSERT_TRUE(local.EnsureSystem<PhysicsWorld>().Raycast(Vec3(0.f), Vec3(0, 0, 1), hit));
        EXPECT_NEAR(hit.distance, c.after, 1e-3f);
        EXPECT_EQ(hit.rigidBody != nullptr, c.onBody);
    }
}

// The sync passes over a trigger at rest too: a body walking into it is still heard, and a
// trigger turned solid stops reporting overlaps.
TEST_F(ColliderTest, ATriggerAtRestStillMeetsABodyAndStopsWhenTurnedSolid) {
    GameObject* door = Box("Door", Vec3(0, 0, 0), Vec3(1.f));
    door->GetComponent<Collider>()->SetTrigger(true);
    auto* listener = door->AddComponent<test::Listener>();
    GameObject* walker = Box("Walker", Vec3(0, 0, 3), Vec3(0.2f));
    walker->AddComponent<RigidBody>()->isKinematic = true;
    Step(5);
    EXPECT_EQ(listener->Count("enter"), 0);
    walker->transform().SetPosition(Vec3(0, 0, 0.3f));
    Step(2);
    EXPECT_EQ(listener->Count("enter"), 1);
    door->GetComponent<Collider>()->SetTrigger(false);
    Step(2);
    EXPECT_EQ(listener->Count("texit"), 1) << "a solid door is no trigger any more";
}

}  // namespace
}  // namespace ph
