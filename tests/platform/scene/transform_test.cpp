/*
 * Checks Transform's axis conventions, the composition of poses through parents, and the links
 * between parent and child. Objects come from a local Scene, which is what creates their
 * transforms. Expected positions can be worked out by hand as scale, then rotation, then
 * translation, from the child outwards. The last test alternates reads and changes, because a read
 * fills the pose cache that the next change has to invalidate.
 */
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, PositiveYawTurnsForwardTowardsRight) {
    Scene scene;
    Transform& t = scene.NewObject("o")->transform();
    // A yaw of 90 degrees takes forward from +Z to +X and right from +X to -Z.
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.right(), {0, 0, -1});
    t.SetEulerAngles({90, 0, 0});
    ExpectNear(t.forward(), {0, -1, 0});  // positive pitch looks down
}

TEST(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{0, -90, 0}, {0, 270, 0}}, {{-30, 45, 0}, {330, 45, 0}},
        {{10, 200, -20}, {10, 200, 340}}, {{0, 360, 0}, {0, 0, 0}},   {{0, 725, 0}, {0, 5, 0}},
    };
    Scene scene;
    Transform& t = scene.NewObject("o")->transform();
    for (const Case& c : cases) {
        t.SetLocalEulerAngles(c.in);
        const Vec3 e = t.localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
            // Angles are compared around the circle. If 0 is expected and 359.995 comes back, d is
            // 359.995 and 360 - d is 0.005, which passes; a plain difference would fail.
            const float d = std::fmod(std::abs(e[i] - c.out[i]), 360.f);
            EXPECT_LT(std::min(d, 360.f - d), 0.01f) << "in " << c.in[0] << "," << c.in[1] << "," << c.in[2];
        }
    }
}

TEST(TransformTest, WorldPoseComposesThroughParentsAndReparentKeepsIt) {
    Scene scene;
    Transform& parent = scene.NewObject("parent")->transform();
    Transform& child = scene.NewObject("child", &parent)->transform();
    parent.SetPosition({1, 2, 3});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale(Vec3(2.f));
    child.SetLocalPosition({0, 0, 1});
    // The local (0,0,1) is doubled to (0,0,2), turned by the yaw to (2,0,0) and moved by (1,2,3),
    // giving (3,2,3).
    ExpectNear(child.position(), {3, 2, 3});
    ExpectNear(child.forward(), {1, 0, 0});

    Transform& other = scene.NewObject("other")->transform();
    other.SetPosition({-5, 0, 0});
    const Vec3 before = child.position();
    const Quat rotBefore = child.rotation();
    // With true the world pose is kept, so the local one is recomputed against the new parent.
    child.SetParent(&other, true);
    ExpectNear(child.position(), before);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_GT(std::abs(glm::dot(child.rotation(), rotBefore)), 0.9999f);
    ExpectNear(child.lossyScale(), Vec3(2.f));
    EXPECT_EQ(child.parent(), &other);
    EXPECT_EQ(parent.childCount(), 0u);

    child.SetParent(&other, false);  // no-op: same parent
    child.SetParent(nullptr, false);
    // Without a parent the local and world positions are the same thing.
    ExpectNear(child.localPosition(), child.position());
}

TEST(TransformTest, DetachChildrenAndWalkActiveSkipsInactiveSubtrees) {
    Scene scene;
    GameObject* root = scene.NewObject("root");
    GameObject* a = scene.NewObject("a", &root->transform());
    scene.NewObject("a1", &a->transform());
    GameObject* b = scene.NewObject("b", &root->transform());
    scene.NewObject("b1", &b->transform());
    b->SetActive(false);

    std::vector<std::string> names;
    // Parents are visited before their children, and the inactive b hides b1 as well, although b1
    // itself was not switched off.
    root->transform().WalkActive([&](Transform& t) { names.push_back(t.gameObject().name()); });
    EXPECT_EQ(names, (std::vector<std::string>{"root", "a", "a1"}));
    // The path starts below the transform it is called on, so "root" is not part of it.
    EXPECT_EQ(root->transform().Find("a/a1")->gameObject().name(), "a1");

    // Moving the root makes a's world position differ from its local one, so a detach that kept
    // the local pose would be noticed.
    root->transform().SetPosition({0, 5, 0});
    const Vec3 aWorld = a->transform().position();
    root->transform().DetachChildren();
    EXPECT_EQ(root->transform().childCount(), 0u);
    EXPECT_EQ(a->transform().parent(), nullptr);
    ExpectNear(a->transform().position(), aWorld);
}

TEST(TransformTest, ReparentingUnderOwnDescendantIsRefused) {
    Scene scene;
    Transform& a = scene.NewObject("a")->transform();
    Transform& b = scene.NewObject("b", &a)->transform();
    // Accepting this would make a cycle of a and b. The call leaves both existing links as they
    // were.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST(TransformTest, VersionChangesWhenAnAncestorMoves) {
    Scene scene;
    Transform& a = scene.NewObject("a")->transform();
    Transform& b = scene.NewObject("b", &a)->transform();
    const uint64_t v = b.version();
    a.SetPosition({1, 0, 0});
    // Only inequality is tested; callers can detect a change by comparing versions, without
    // relying on the step between them.
    EXPECT_NE(b.version(), v);
}

// The world pose is cached: every way a pose can change must reach the cached values of the whole
// subtree below it, read or not in between.
TEST(TransformTest, CachedWorldPoseFollowsEveryChangeAboveIt) {
    Scene scene;
    Transform& a = scene.NewObject("a")->transform();
    Transform& b = scene.NewObject("b", &a)->transform();
    Transform& c = scene.NewObject("c", &b)->transform();
    c.SetLocalPosition({0, 0, 1});
    ExpectNear(c.position(), {0, 0, 1});  // cached now, all the way up

    a.SetLocalPosition({1, 0, 0});
    ExpectNear(c.position(), {1, 0, 1});
    b.SetLocalRotation(QuatFromEuler({0, 90, 0}));
    // b's yaw turns c's offset (0,0,1) into (1,0,0), and a adds (1,0,0).
    ExpectNear(c.position(), {2, 0, 0});
    ExpectNear(c.forward(), {1, 0, 0});
    a.SetLocalScale(Vec3(3.f));
    // The scale of a stretches the offset below it to (3,0,0) but not a's own position, so x is 3
    // + 1.
    ExpectNear(c.position(), {4, 0, 0});
    ExpectNear(c.lossyScale(), Vec3(3.f));

    // Moving a parent whose cache is stale while a grandchild's is fresh still reaches the grandchild.
    b.position();
    a.SetLocalPosition({0, 0, 0});
    // The second move comes with no read in between, when the poses below may already be marked
    // stale; it must still count.
    a.SetLocalPosition({0, 1, 0});
    ExpectNear(c.position(), {3, 1, 0});

    Transform& d = scene.NewObject("d")->transform();
    d.SetPosition({0, -10, 0});
    b.SetParent(&d, false);  // keeps the local pose: the world pose changes
    // b keeps its yaw, so c is (1,0,0) from d's (0,-10,0). The scale of 3 is gone along with a.
    ExpectNear(c.position(), {1, -10, 0});
    ExpectNear(c.lossyScale(), Vec3(1.f));
    // c faces +X at scale 1, so one unit along its forward adds 1 to x.
    ExpectNear(c.TransformPoint({0, 0, 1}), {2, -10, 0});
    const glm::mat4 m = c.localToWorldMatrix();
    // glm matrices are stored by column, and the fourth column holds the translation.
    ExpectNear(Vec3(m[3]), {1, -10, 0});
}

}  // namespace
}  // namespace ph
