// The templates of everything that lives or lies in the house, loaded as the game loads them: each
// builds and runs, its animators name what the game looks up and pose bones that exist, and the
// objects the game finds by path, tag and layer are where it looks for them.

#include "app/engine_registration.h"
#include "camera/look_target.h"
#include "humans/bag.h"
#include "humans/human_character.h"
#include "humans/human_weapon.h"
#include "humans/insecticide.h"
#include "humans/spray.h"
#include "navigation/nav_mesh_ai.h"
#include "platform/anim/aim_ik.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/anim/animator_controller_library.h"
#include "platform/anim/look_at_ik.h"
#include "platform/anim/strike_ik.h"
#include "platform/audio/audio_source.h"
#include "platform/content/scene_loader.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/texture_2d.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "player/bumps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace ph {
namespace {

// The tests compare these with the layer each collider was loaded with, so moving a template to
// another layer means changing the number here as well.
constexpr int kPlayerLayer = 8, kHumanLayer = 9, kCreatureLayer = 10, kFoodLayer = 11;
// Only these folders are walked. Templates put in a new folder escape the tests that go through
// every name until the folder is added here.
const char* const kFolders[] = {"Humans", "Creatures", "Foods", "Goods", "Weapons", "Effects"};

// Googletest builds a new fixture for each test, so every test starts with an empty scene, while
// the component types and the content root are set up once for the whole suite. Tests fetch
// templates through Spawn and reach into the result with At and Has.
class Templates : public ::testing::Test {
protected:
    // Runs before the first test, because templates can be built only once their component types
    // are registered and the content root is known.
    static void SetUpTestSuite() {
        RegisterAllComponents(TypeRegistry::Global());
        SetContentRoot(PESTHOUSE_CONTENT_DIR);
    }

    // Loads a template by its "Folder/Name" and places it unrotated, so the tests can read world
    // axes as the object's own. A failed load is recorded with EXPECT, since ASSERT cannot be used
    // in a function that returns a value, and yields null.
    GameObject* Spawn(const std::string& name, Vec3 at = Vec3(0.f)) {
        const Result<TemplateRef> t = TemplateLibrary::Global().Get(name);
        EXPECT_TRUE(t.ok()) << name << ": " << t.message();
        if (!t.ok()) return nullptr;
        GameObject* o = scene.Instantiate(*t, at, IdentityQuat());
        EXPECT_TRUE(o) << name;
        return o;
    }

    Scene scene;
};

// Turns each JSON file into the name Spawn takes: templates/Humans/Man.json gives "Humans/Man".
// The directory iterator promises no order, so the names are sorted to make runs repeatable.
// Subfolders are not entered.
std::vector<std::string> AllTemplateNames() {
    std::vector<std::string> names;
    for (const char* folder : kFolders)
        for (auto& e :
             std::filesystem::directory_iterator(std::string(PESTHOUSE_CONTENT_DIR) + "/templates/" + folder))
            if (e.path().extension() == ".json")
                names.push_back(std::string(folder) + "/" + e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the object at a path relative to root, with root's own name left out. A missing path
// throws, which googletest reports as a failure of the running test, so callers can chain on the
// result without a null check.
GameObject& At(GameObject& root, const std::string& path) {
    Transform* t = root.transform().Find(path);
    if (!t) throw std::runtime_error(root.name() + " has no " + path);
    return t->gameObject();
}

// For places where a missing path should be one failed expectation instead of the end of the test.
bool Has(GameObject& root, const std::string& path) { return root.transform().Find(path) != nullptr; }

// World bounds of every mesh below o, shown or not.
Bounds MeshBounds(GameObject& o) {
    // The box starts inside out, so the first corners added replace both ends. With no mesh below
    // o it stays inverted and its size comes out negative.
    Bounds b{Vec3(1e9f), Vec3(-1e9f)};
    // Inactive objects are included because the sleeping humans and the mosquito's higher levels
    // are measured while switched off.
    for (MeshRenderer* m : o.GetComponentsInChildren<MeshRenderer>(true)) {
        Vec3 lo, hi;
        m->GetWorldBounds(lo, hi);
        b.Encapsulate(lo);
        b.Encapsulate(hi);
    }
    return b;
}

// Compares signed values, so it suits sizes and positive scales.
float Largest(const Vec3& v) { return std::max({v.x, v.y, v.z}); }

// Entry i of both lists belongs to bone i of the list given to Capture, so only poses taken from
// the same list can be compared.
struct Pose {
    std::vector<Quat> rotations;
    std::vector<Vec3> positions;
};

// Records local values, so a bone does not count as moved merely because its parent did.
Pose Capture(const std::vector<Transform*>& bones) {
    Pose p;
    for (Transform* t : bones) {
        p.rotations.push_back(t->localRotation());
        p.positions.push_back(t->localPosition());
    }
    return p;
}

bool Differs(const Pose& a, const Pose& b) {
    for (size_t i = 0; i < a.rotations.size(); ++i) {
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // the limit of 0.25 degrees stands for a turn of half a degree. A turn of one degree gives
        // cos(0.5°), about 0.99996, which is below cos(0.25°), about 0.99999, and counts as
        // different. The absolute value is needed because q and -q are the same rotation.
        const float dot = std::abs(glm::dot(a.rotations[i], b.rotations[i]));
        if (dot < std::cos(glm::radians(0.25f)) || glm::length(a.positions[i] - b.positions[i]) > 0.0005f)
            return true;
    }
    return false;
}

// Uses the debug log as the judge: it is cleared before the first spawn, and every line logged
// while building the templates or running them together for half a second becomes a failure.
TEST_F(Templates, EveryTemplateBuildsAndRunsWithoutComplaint) {
    const auto names = AllTemplateNames();
    // Without a lower limit, a walk that found hardly any files would pass with nothing tested.
    ASSERT_GE(names.size(), 25u);
    Debug::ClearRecent();
    float x = 0.f;
    for (const std::string& name : names) {
        // Three units between neighbours keep the objects from colliding once the frames run.
        GameObject* o = Spawn(name, Vec3(x += 3.f, 0.f, 0.f));
        ASSERT_TRUE(o) << name;
        // A slash separates the steps of a path, so an object with one in its name could not be
        // found by path.
        EXPECT_EQ(o->name().find('/'), std::string::npos) << name << " needs a root name of its own";
        EXPECT_TRUE(!o->GetComponentsInChildren<MeshRenderer>(true).empty() ||
                    !o->GetComponentsInChildren<ParticleSystem>(true).empty())
            << name << " shows nothing";
    }
    for (int i = 0; i < 30; ++i) scene.Frame(1.f / 60.f);
    for (const std::string& line : Debug::RecentLines()) ADD_FAILURE() << line;
}

// Plays every state of every layer for each animator and requires at least one bone to leave the
// rest pose. This catches states whose clips are empty as well as controllers that name bones the
// model lacks.
TEST_F(Templates, EveryAnimatorPosesBonesThatExistInEveryState) {
    for (const std::string& name : AllTemplateNames()) {
        GameObject* o = Spawn(name);
        ASSERT_TRUE(o);
        for (Animator* animator : o->GetComponentsInChildren<Animator>(true)) {
            ASSERT_TRUE(animator->runtimeController()) << name << ": controller " << animator->controller;
            const AnimatorController& c = *animator->runtimeController();
            std::vector<Transform*> bones;
            for (const std::string& path : c.bonePaths) {
                // An empty path stands for the animator's own object.
                Transform* t = path.empty() ? &animator->transform() : animator->transform().Find(path);
                ASSERT_TRUE(t) << name << ": " << c.name << " animates missing bone " << path;
                bones.push_back(t);
            }
            // Taken before any state is played, so every state is measured against the pose the
            // template was built with and not against what the state before it left behind.
            const Pose rest = Capture(bones);
            // Every blend somewhere between its motions.
            for (const AnimatorParameter& p : c.parameters)
                if (p.type == ParameterType::Float) animator->SetFloat(p.name, 0.5f);
            for (size_t li = 0; li < c.layers.size(); ++li) {
                for (const AnimatorState& s : c.layers[li].states) {
                    if (c.name == "AttackEffect" && s.name == "Idle") continue;  // hidden until the bite
                    // Upper layers can have a default weight of zero and would then pose nothing,
                    // so the layer under test is raised and the other upper ones are silenced. The
                    // loop starts at 1 because the base layer's weight is left alone.
                    for (int l = 1; l < animator->layerCount(); ++l)
                        animator->SetLayerWeight(l, l == int(li) ? 1.f : 0.f);
                    animator->Play(s.name, int(li), 0.f);
                    bool moved = false;
                    // Samples up to six moments, 0.42 seconds in all, since a motion may start in
                    // the rest pose or pass through it. The first difference ends the search.
                    for (int step = 0; step < 6 && !moved; ++step) {
                        animator->Advance(0.07f);
                        moved = Differs(rest, Capture(bones));
                    }
                    EXPECT_TRUE(moved) << name << ": " << c.name << " state " << s.name << " poses nothing";
                }
            }
        }
        // Removed at once, so that the next template does not spawn on top of it.
        scene.DestroyImmediate(o);
    }
}

// One row of minimum demands on a controller. Further states, parameters, layers or blend motions
// in the file do not fail the test.
struct ControllerNeeds {
    const char* controller;
    std::vector<std::vector<std::string>> layerStates;  // states each layer must have, by index
    std::map<std::string, ParameterType> parameters;
    std::vector<float> moveThresholds;  // "Move" blends over "Forward" at these (empty: no Move)
};

TEST_F(Templates, ControllersNameTheStatesParametersAndLayersTheGameUses) {
    using P = ParameterType;
    // State names are matched letter by letter, "Idel2" included, so a rename has to be made here
    // and in the controller files together.
    const std::vector<std::string> human = {"Move", "Idel2", "BeAttackLeft", "BeAttackRight", "Fear", "Dead"};
    std::vector<std::string> woman = human;
    woman.insert(woman.end(), {"OutBed", "BeAttackBed"});
    const std::vector<std::string> creature = {"Move", "Attack", "BeAttack", "Dead"};
    // The position in the state list is the layer number. The Mosquito's empty second list demands
    // that a second layer exists without naming a state in it, and HumanSleep has no thresholds
    // because it has no Move to check.
    const ControllerNeeds table[] = {
        {"Human", {human, {"Strike"}}, {{"Forward", P::Float}}, {0.f, 0.4f, 1.f}},
        {"Girl", {human, {"Strike"}}, {{"Forward", P::Float}}, {0.f, 0.4f, 1.f}},
        {"Woman",
         {woman, {"Strike"}},
         {{"Forward", P::Float}, {"InFear", P::Bool}, {"InBed", P::Bool}},
         {0.f, 0.4f, 1.f}},
        {"HumanSleep", {{"Sleep", "LeftSleep"}, {"Swat"}}, {{"ToLeftSleep", P::Bool}}, {}},
        {"Cockroach",
         {creature},
         {{"Forward", P::Float}, {"Turn", P::Float}, {"Eat", P::Float}, {"Smoking", P::Bool}},
         {0.f, 1.f}},
        {"Mosquito",
         {creature, {}},
         {{"Forward", P::Float}, {"Turn", P::Float}, {"Smoking", P::Bool}},
         {0.f, 1.f}},
        {"Mouse", {creature}, {{"Forward", P::Float}}, {0.f, 0.4f, 1.f}},
        {"Spider", {creature}, {{"Forward", P::Float}}, {0.f, 0.4f, 1.f}},
        {"AttackEffect", {{"AttackEffect"}}, {}, {}},
    };
    for (const ControllerNeeds& need : table) {
        ControllerResult loaded = AnimatorControllerLibrary::Global().Load(need.controller);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        const AnimatorController& c = **loaded;
        // Stops the test here, because the loop below indexes the layers by the table's count.
        ASSERT_GE(c.layers.size(), need.layerStates.size()) << need.controller;
        for (size_t li = 0; li < need.layerStates.size(); ++li) {
            for (const std::string& s : need.layerStates[li])
                EXPECT_GE(c.layers[li].FindState(s), 0)
                    << need.controller << " layer " << li << " lacks " << s;
            // Layers above the base start silent: the game raises the strike and swat layers itself.
            if (li > 0 && std::string(need.controller) != "Cockroach" &&
                std::string(need.controller) != "Mosquito") {
                EXPECT_EQ(c.layers[li].defaultWeight, 0.f) << need.controller << " layer " << li;
            }
        }
        for (const auto& [param, type] : need.parameters) {
            // The index is negative when the name is unknown, so it is asserted before it is used
            // to read the type.
            const int i = c.FindParameter(param);
            ASSERT_GE(i, 0) << need.controller << " lacks parameter " << param;
            EXPECT_EQ(c.parameters[i].type, type) << need.controller << " " << param;
        }
        if (need.moveThresholds.empty()) continue;
        const AnimatorState& move = c.layers[0].states[c.layers[0].FindState("Move")];
        // The blend parameter is kept as an index into the controller's parameters, which is why
        // it is compared with a lookup and not with the name.
        ASSERT_EQ(move.blendParameter, c.FindParameter("Forward")) << need.controller;
        std::set<float> thresholds;
        for (const BlendMotion& m : move.motions) thresholds.insert(m.threshold);
        // Thresholds must match exactly: a motion at 0.41 does not stand in for 0.4. Motions at
        // other thresholds may lie in between.
        for (float t : need.moveThresholds)
            EXPECT_TRUE(thresholds.count(t)) << need.controller << " Move at " << t;
    }
}

// The hurt and hit reactions hand control back to locomotion once they have played.
TEST_F(Templates, ReactionsReturnToMove) {
    // A sample across the templates: hits from either side, the hit in bed, and the creatures'
    // attacks.
    const std::pair<const char*, const char*> cases[] = {
        {"Humans/Man", "BeAttackLeft"},    {"Humans/Woman", "BeAttackBed"},
        {"Humans/Girl", "BeAttackRight"},  {"Creatures/Cockroach", "BeAttack"},
        {"Creatures/Cockroach", "Attack"}, {"Creatures/Mosquito", "BeAttack"},
        {"Creatures/Mouse", "Attack"},     {"Creatures/Spider", "BeAttack"}};
    for (const auto& [name, state] : cases) {
        GameObject* o = Spawn(name);
        Animator* a = o->GetComponentInChildren<Animator>();
        a->Play(state, 0, 0.f);
        // Two seconds of animator time, without scene frames, so nothing but the controller's own
        // transitions can lead back to Move.
        for (int i = 0; i < 120; ++i) a->Advance(1.f / 60.f);
        EXPECT_EQ(a->GetCurrentState(0).name, "Move") << name << " after " << state;
        a->Play("Dead", 0, 0.f);
        // Death is the opposite case. After four seconds the state must still be Dead, and a
        // normalized time above 1 shows that the clip really ran past its end and was not just
        // slow.
        for (int i = 0; i < 240; ++i) a->Advance(1.f / 60.f);
        EXPECT_EQ(a->GetCurrentState(0).name, "Dead") << name;
        EXPECT_GT(a->GetCurrentState(0).normalizedTime, 1.f) << name;
    }
}

struct HumanPaths {
    const char* name;
    const char* controller;
    const char* handR;   // the right hand's collider, in both models
    bool strikesByHand;  // the expert strikes only with the weapon he carries
};

// Both models share one skeleton, so these paths serve for each: the awake one puts "Awake/" in
// front, the sleeping one "Sleep/Pose/".
const char* const kHead = "Root/Hips/Spine/Chest/Neck/Head";
const char* const kHandR = "Root/Hips/Spine/Chest/UpperArmR/ForearmR/HandR";

// Goes through each human in turn: the two models and their components, the settings bound to this
// instance, the colliders, and last the measured sizes. The heights are collected on the way and
// compared with each other after the loop.
TEST_F(Templates, HumansHaveAnAwakeAndASleepingModelWithTheMarkersTheGameFinds) {
    const HumanPaths humans[] = {{"Man", "Human", "SkinHandR", true},
                                 {"Woman", "Woman", "SkinHandR", true},
                                 {"Girl", "Girl", "SkinHandR", true},
                                 {"Expert", "Human", "ClothHandR", false}};
    std::map<std::string, float> height;
    for (const HumanPaths& h : humans) {
        SCOPED_TRACE(h.name);
        GameObject& o = *Spawn(std::string("Humans/") + h.name);
        ASSERT_GE(o.transform().childCount(), 2u);
        // The models are fetched by position, so the order of the root's children matters: the
        // awake one first, then the sleeping one. Only the first is active after a spawn.
        GameObject& awake = o.transform().GetChild(0)->gameObject();
        GameObject& sleep = o.transform().GetChild(1)->gameObject();
        EXPECT_EQ(awake.name(), "Awake");
        EXPECT_EQ(sleep.name(), "Sleep");
        EXPECT_TRUE(awake.activeSelf());
        EXPECT_FALSE(sleep.activeSelf());
        ASSERT_TRUE(awake.GetComponent<Animator>());
        EXPECT_EQ(awake.GetComponent<Animator>()->controller, h.controller);
        EXPECT_TRUE(awake.GetComponent<LookAtIK>() && awake.GetComponent<AimIK>() &&
                    awake.GetComponent<StrikeIK>());
        EXPECT_TRUE(awake.GetComponent<LookAtIK>()->head());
        EXPECT_TRUE(awake.GetComponent<StrikeIK>()->hand());
        ASSERT_TRUE(sleep.GetComponent<Animator>());
        EXPECT_EQ(sleep.GetComponent<Animator>()->controller, "HumanSleep");
        RigidBody* body = o.GetComponent<RigidBody>();
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->isKinematic);
        EXPECT_TRUE(o.GetComponent<NavMeshAgent>() && o.GetComponent<AudioSource>() &&
                    o.GetComponent<NavMeshAI>());
        // The class carries its own Human, bound to this human's eye and parts, with sane distances.
        auto* self = o.GetComponent<HumanCharacter>();
        ASSERT_TRUE(self);
        const Human& human = self->human();
        EXPECT_EQ(self->hp(), human.hp);
        EXPECT_GT(human.hp, 0);
        // Compares addresses, so an eye of the right name that belongs to another human would
        // still fail.
        EXPECT_EQ(human.eye.get(), &At(o, std::string("Awake/") + kHead + "/Eye"));
        EXPECT_TRUE(human.animator && human.meshAgent && human.meshAI && human.strikeSolver &&
                    human.audioSource);
        // These two comparisons are strict, while the path interval below may have equal ends,
        // which gives a constant interval.
        EXPECT_LT(human.targetDis, human.attackDis);
        EXPECT_LT(human.walkSpeed, human.runSpeed);
        EXPECT_LE(human.minPathIntervalTime, human.maxPathIntervalTime);

        const std::string head = std::string("Awake/") + kHead;
        EXPECT_TRUE(Has(o, head + "/Eye"));
        EXPECT_TRUE(Has(o, std::string("Awake/") + kHandR + "/WeaponGrip"));
        EXPECT_TRUE(At(o, std::string("Awake/") + kHandR + "/" + h.handR).GetComponent<Collider>());
        EXPECT_TRUE(At(o, std::string("Sleep/Pose/") + kHandR + "/" + h.handR).GetComponent<Collider>());
        // rfind with position 0 tests for a prefix: "SkinHandR" is bare and strikes, "ClothHandR"
        // is gloved and does not.
        EXPECT_EQ(std::string(h.handR).rfind("Skin", 0) == 0, h.strikesByHand) << "bare hands strike";
        // Hit volumes: the man's and the woman's striking hands, and every sleeper's swatting hand.
        const std::string who = h.name;
        // Checks both directions: the hand must be a hit volume for the man and the woman and must
        // not be one for the girl and the expert.
        EXPECT_EQ(
            At(o, std::string("Awake/") + kHandR + "/" + h.handR).GetComponent<HumanWeapon>() != nullptr,
            who == "Man" || who == "Woman");
        // Asleep the girl's hand counts as well, and only the expert goes without.
        EXPECT_EQ(
            At(o, std::string("Sleep/Pose/") + kHandR + "/" + h.handR).GetComponent<HumanWeapon>() != nullptr,
            who != "Expert");

        // Every collider is a body part tagged "Human" on the humans' layer; both models have bare skin.
        for (GameObject* model : {&awake, &sleep}) {
            int skin = 0, cloth = 0;
            for (Collider* c : model->GetComponentsInChildren<Collider>(true)) {
                const std::string& n = c->gameObject().name();
                EXPECT_EQ(c->gameObject().tag(), "Human") << n;
                EXPECT_EQ(c->layer, kHumanLayer) << n;
                EXPECT_FALSE(c->isTrigger) << n;
                // An exact comparison of the whole chain of scales, so a scaled parent anywhere
                // above the collider fails too.
                EXPECT_EQ(Largest(c->transform().lossyScale()), 1.f)
                    << n << ": skin bumps need unscaled parts";
                (n.rfind("Skin", 0) == 0 ? skin : cloth) += 1;
                EXPECT_TRUE(n.rfind("Skin", 0) == 0 || n.rfind("Cloth", 0) == 0) << n;
            }
            EXPECT_GE(skin, 2) << model->name();
            EXPECT_GE(cloth, 5) << model->name();
        }

        const Bounds standing = MeshBounds(awake);
        height[h.name] = standing.size().y;
        EXPECT_NEAR(standing.min.y, 0.f, 0.02f) << "feet on the floor";
        // On a human 1.8 tall the eye has to be above 1.53.
        EXPECT_GT(At(o, head + "/Eye").transform().position().y, 0.85f * standing.size().y);
        const Bounds lying = MeshBounds(sleep);
        EXPECT_LT(lying.size().y, 0.5f);
        // The length now runs along z: a human 1.8 tall must stretch over more than 1.62 there
        // while staying under 0.5 in height.
        EXPECT_GT(lying.size().z, 0.9f * standing.size().y);
        // The human stands at the world origin, so this position is also the offset from its root.
        const Vec3 sleepingHead = At(o, std::string("Sleep/Pose/") + kHead).transform().position();
        EXPECT_GT(sleepingHead.z, 0.3f) << "the head lies towards +z";
        EXPECT_LT(std::abs(sleepingHead.y), 0.15f) << "at the height of the hips";
    }
    for (const auto& [name, h] : height) {
        EXPECT_GE(h, 1.1f) << name;
        EXPECT_LE(h, 1.82f) << name;
    }
    // The expert is left out of the order. His height only has to differ from the man's.
    EXPECT_LT(height["Girl"], height["Woman"]);
    EXPECT_LT(height["Woman"], height["Man"]);
    EXPECT_NE(height["Expert"], height["Man"]);
}

// Checks what both playable creatures share in the loop, then the parts that only the cockroach is
// asked for.
TEST_F(Templates, PlayerCreaturesAreSmallDynamicBodiesOnThePlayerLayer) {
    for (const char* name : {"Creatures/Cockroach", "Creatures/Mosquito"}) {
        SCOPED_TRACE(name);
        GameObject& o = *Spawn(name);
        EXPECT_EQ(o.tag(), "Player");
        RigidBody* body = o.GetComponent<RigidBody>();
        ASSERT_TRUE(body);
        EXPECT_FALSE(body->isKinematic);
        EXPECT_TRUE(body->freezeRotation);
        EXPECT_TRUE(o.GetComponent<AudioSource>());
        EXPECT_LT(o.transform().localScale().x, 0.275f) << "growth stops at 0.275";
        int solids = 0;
        // Triggers must be on the player layer too, but only solid colliders need the Player tag
        // and count towards the single solid shape.
        for (Collider* c : o.GetComponentsInChildren<Collider>(true)) {
            EXPECT_EQ(c->layer, kPlayerLayer) << c->gameObject().name();
            if (!c->isTrigger) {
                ++solids;
                EXPECT_EQ(c->gameObject().tag(), "Player");
            }
        }
        EXPECT_EQ(solids, 1) << "continuous collision needs a single solid shape";
        EXPECT_TRUE(At(o, "Body").GetComponent<Collider>());
        ASSERT_TRUE(o.transform().GetChild(0)->gameObject().GetComponent<Animator>());
        // The first child is the model shown at the start, which for the mosquito is its smallest
        // level.
        const float length = MeshBounds(o.transform().GetChild(0)->gameObject()).size().z;
        EXPECT_GT(length, 0.012f);
        EXPECT_LT(length, 0.08f);
    }
    GameObject& roach = *Spawn("Creatures/Cockroach");
    auto* head = At(roach, "Head").GetComponent<SphereCollider>();
    ASSERT_TRUE(head);
    EXPECT_TRUE(head->isTrigger);
    // The creature is spawned without rotation, so a greater world z means that the head lies
    // ahead of the body along its own z axis.
    EXPECT_GT(At(roach, "Head").transform().position().z, At(roach, "Body").transform().position().z);
    EXPECT_TRUE(At(roach, "AttackEffect").GetComponent<Animator>());
    // The effect must be present but switched off. At throws if it is missing altogether.
    EXPECT_FALSE(At(roach, "ToxicEffect").activeSelf());
    EXPECT_EQ(roach.transform().GetChild(0)->gameObject().GetComponent<Animator>()->controller, "Cockroach");
}

// The solid collider and the drawn feet agree: a creature dropped on a floor stands on it.
TEST_F(Templates, DynamicCreaturesComeToRestStandingOnTheFloor) {
    GameObject* floor = scene.NewObject("Floor");
    // A box 0.1 high centred at -0.05 has its top at exactly y = 0, the height at which the
    // creatures' roots should end up.
    floor->transform().SetPosition(Vec3(0.f, -0.05f, 0.f));
    floor->AddComponent<BoxCollider>()->SetSize(Vec3(4.f, 0.1f, 4.f));
    // Both start 0.03 above the floor and half a unit apart, so they fall freely and do not touch
    // each other.
    GameObject& roach = *Spawn("Creatures/Cockroach", Vec3(0.f, 0.03f, 0.f));
    GameObject& spider = *Spawn("Creatures/Spider", Vec3(0.5f, 0.03f, 0.f));
    for (int i = 0; i < 90; ++i) scene.Frame(1.f / 60.f);
    for (GameObject* o : {&roach, &spider}) {
        // The root's height tests the collider, the mesh's lowest point tests the drawing. A
        // collider reaching 0.005 below the root would hold it at 0.005 and break the first limit,
        // and legs drawn that much too long would sink into the floor and break the second.
        EXPECT_NEAR(o->transform().position().y, 0.f, 0.002f) << o->name();
        EXPECT_NEAR(MeshBounds(*o).min.y, 0.f, 0.004f) << o->name() << " feet";
    }
}

// The child's index is its level, so reordering the models in the template would show the wrong
// one. Exactly the first is active after a spawn.
TEST_F(Templates, TheMosquitoHasOneModelPerLevelInLevelOrder) {
    GameObject& o = *Spawn("Creatures/Mosquito");
    float lastSize = 0.f;
    for (int level = 0; level < 5; ++level) {
        GameObject& model = o.transform().GetChild(level)->gameObject();
        EXPECT_EQ(model.name(), "Level" + std::to_string(level));
        EXPECT_EQ(model.activeSelf(), level == 0);
        ASSERT_TRUE(model.GetComponent<Animator>());
        EXPECT_EQ(model.GetComponent<Animator>()->controller, "Mosquito");
        const float size = Largest(MeshBounds(model).size());
        // Each level must be more than 8 percent larger than the last: after 0.020 the next needs
        // over 0.0216. The first is compared with zero, so there any positive size will do.
        EXPECT_GT(size, lastSize * 1.08f) << "level " << level << " looks no bigger than the one before";
        lastSize = size;
    }
}

TEST_F(Templates, MouseAndSpiderAreBiologyOnTheirLayerAndSeeFromTheirEyes) {
    // The mouse has to come first, because its size is stored and the spider's is then compared
    // with it.
    const std::pair<const char*, const char*> creatures[] = {{"Creatures/Mouse", "Model/Body/Head/Eye"},
                                                             {"Creatures/Spider", "Model/Cephalothorax/Eye"}};
    float mouseSize = 0.f;
    for (const auto& [name, eye] : creatures) {
        SCOPED_TRACE(name);
        GameObject& o = *Spawn(name);
        EXPECT_TRUE(Has(o, eye));
        EXPECT_TRUE(o.GetComponent<Animator>() && o.GetComponent<LookAtIK>() &&
                    o.GetComponent<AudioSource>());
        EXPECT_TRUE(o.GetComponent<LookAtIK>()->head());
        auto colliders = o.GetComponentsInChildren<Collider>(true);
        ASSERT_FALSE(colliders.empty());
        for (Collider* c : colliders) {
            EXPECT_EQ(c->gameObject().tag(), "Biology");
            EXPECT_EQ(c->layer, kCreatureLayer);
            EXPECT_FALSE(c->isTrigger);
        }
        const float size = Largest(MeshBounds(o).size());
        if (std::string(name) == "Creatures/Mouse") {
            mouseSize = size;
            // The two move differently: the mouse is kinematic and has a navigation agent, while
            // the spider's body is left to the physics.
            EXPECT_TRUE(o.GetComponent<RigidBody>()->isKinematic);
            EXPECT_TRUE(o.GetComponent<NavMeshAgent>());
            EXPECT_GT(size, 0.1f);
            EXPECT_LT(size, 0.25f);
        } else {
            EXPECT_FALSE(o.GetComponent<RigidBody>()->isKinematic);
            EXPECT_LT(size, mouseSize);
            int legs = 0;
            // Adds 1 for each child whose name starts with "Leg". Segments deeper down are not
            // counted, so a jointed leg is still one.
            for (Transform* t : At(o, "Model/Cephalothorax").transform().children())
                legs += t->gameObject().name().rfind("Leg", 0) == 0;
            EXPECT_EQ(legs, 8);
        }
    }
}

// Each row lists one food from whole to leftover. The whole food keeps its edible part in a child
// model beside the crumb effect, while the later stages are edible at their root.
TEST_F(Templates, FoodsChangeModelsThatTheHeadCanFind) {
    const char* const table[][3] = {{"Apple", "AppleHalf", "AppleCore"},
                                    {"Banana", "BananaHalf", "BananaPeel"},
                                    {"Bread", "BreadHalf", "BreadCrumbs"}};
    // Returns nothing so that ASSERT can be used inside. A missing collider ends only this check,
    // and the test goes on.
    auto edible = [](GameObject& model, const char* what) {
        EXPECT_EQ(model.tag(), "Foods") << what;
        Collider* c = model.GetComponent<Collider>();
        ASSERT_TRUE(c) << what;
        EXPECT_EQ(c->layer, kFoodLayer) << what;
        EXPECT_FALSE(c->isTrigger) << what;
    };
    for (const auto& row : table) {
        GameObject& whole = *Spawn(std::string("Foods/") + row[0]);
        GameObject& model = whole.transform().GetChild(0)->gameObject();
        edible(model, row[0]);
        ParticleSystem* effect = At(whole, "EatEffect").GetComponent<ParticleSystem>();
        ASSERT_TRUE(effect) << row[0];
        EXPECT_FALSE(effect->isPlaying()) << row[0] << " crumbs fly only while eaten";
        EXPECT_NEAR(MeshBounds(model).min.y, 0.f, 0.01f) << row[0] << " rests on its origin";
        const float wholeSize = Largest(MeshBounds(model).size());
        // Starts at 1 because entry 0 is the whole food measured above.
        for (int stage = 1; stage < 3; ++stage) {
            GameObject& rest = *Spawn(std::string("Foods/") + row[stage]);
            edible(rest, row[stage]);
            // One percent of slack lets a stage keep the full length, as a peel may, but not
            // outgrow it: a food 0.100 long allows less than 0.101.
            EXPECT_LT(Largest(MeshBounds(rest).size()), wholeSize * 1.01f) << row[stage];
        }
    }
    GameObject& pack = *Spawn("Foods/Pack");
    EXPECT_EQ(pack.tag(), "FoodsPack");
    ASSERT_TRUE(pack.GetComponent<Collider>());
    ASSERT_EQ(pack.transform().childCount(), 1u) << "a broken pack lets go of all its children";
    GameObject& inside = At(pack, "Bread/Model");
    // While packed the loaf has a tag of its own, different from the "Foods" that loose food
    // carries.
    EXPECT_EQ(inside.tag(), "InPackFoods");
    // The world scale has to be 1 inside the pack, so any scale on the pack must be cancelled
    // below it. The loaf then keeps its size when it is let go.
    const Vec3 scale = At(pack, "Bread").transform().lossyScale();
    EXPECT_NEAR(scale.x, 1.f, 1e-4f);
    EXPECT_NEAR(scale.y, 1.f, 1e-4f);
    EXPECT_NEAR(scale.z, 1.f, 1e-4f);
    const Bounds bag = pack.GetComponent<Collider>()->bounds(), loaf = MeshBounds(inside);
    // For boxes aligned with the axes, two opposite corners inside mean that the whole box is
    // inside.
    EXPECT_TRUE(bag.Contains(loaf.min) && bag.Contains(loaf.max)) << "the loaf fits in its bag";
}

// Goes by kind: breakable goods, weapons held in the hand, the insecticide can and those who carry
// it, and finally the effects.
TEST_F(Templates, GoodsWeaponsAndEffectsHaveWhatTheGameUses) {
    for (const char* name : {"Vase", "Cup"}) {
        GameObject& goods = *Spawn(std::string("Goods/") + name);
        EXPECT_EQ(goods.tag(), "FoodsPack") << name << " must be reachable by the bite";
        EXPECT_TRUE(goods.GetComponent<Collider>()) << name;
        EXPECT_EQ(goods.transform().GetChild(0)->gameObject().name(), "Model");
        // Every breakable thing needs a partner template named after it, such as
        // "Goods/VaseDamaged" for "Goods/Vase".
        EXPECT_TRUE(Spawn(std::string("Goods/") + name + "Damaged")) << name;
    }
    for (const char* name : {"Weapons/Newspaper", "Weapons/Slipper"}) {
        GameObject& weapon = *Spawn(name);
        Collider* hit = weapon.GetComponent<Collider>();
        ASSERT_TRUE(hit) << name;
        EXPECT_TRUE(hit->isTrigger) << name;
        ASSERT_TRUE(weapon.GetComponent<HumanWeapon>()) << name << " must be a hit volume";
        EXPECT_GE(weapon.GetComponent<HumanWeapon>()->attack, 1) << name;
    }
    GameObject& can = *Spawn("Weapons/Insecticide");
    EXPECT_TRUE(can.GetComponent<AudioSource>());
    EXPECT_GT(At(can, "Spout").transform().position().y, MeshBounds(can).center().y);
    Insecticide* spray = can.GetComponent<Insecticide>();
    ASSERT_TRUE(spray);
    // Again a comparison of addresses: the can must point at its own spout, also after being
    // instantiated.
    EXPECT_EQ(spray->spoutPos.get(), &At(can, "Spout").transform());
    EXPECT_TRUE(At(can, "Spout").GetComponent<LookTarget>()) << "the humans aim the spout";
    ASSERT_TRUE(spray->sprayPre);
    EXPECT_EQ(spray->sprayPre->name(), "Effects/Spray");
    GameObject& expert = *Spawn("Humans/Expert");
    // The can is already in the expert's grip inside his template, unlike the others, who have
    // theirs listed in a bag.
    EXPECT_TRUE(Has(expert, std::string("Awake/") + kHandR + "/WeaponGrip/Insecticide/Spout"));
    EXPECT_TRUE(expert.GetComponentInChildren<Insecticide>()) << "the expert's weapon is a working can";
    // The man and the woman carry the bag: the insecticide at entry 1, hit volumes at 0 and 2.
    for (const char* name : {"Humans/Man", "Humans/Woman"}) {
        Bag* bag = Spawn(name)->GetComponent<Bag>();
        ASSERT_TRUE(bag) << name;
        ASSERT_EQ(bag->placementList().size(), 3u) << name;
        for (size_t i = 0; i < 3; ++i) {
            // The bag's entries are templates, so each is instantiated to see which components it
            // really has.
            GameObject& weapon = *scene.Instantiate(bag->placementList()[i], Vec3(0.f), IdentityQuat());
            // Holds in both directions: entry 1 must be the insecticide, and entries 0 and 2 must
            // not be. The order of the list is therefore part of what is checked.
            EXPECT_EQ(weapon.GetComponent<Insecticide>() != nullptr, i == 1) << name << " entry " << i;
            EXPECT_TRUE(weapon.GetComponent<IHumanWeapon>()) << name << " entry " << i;
        }
    }

    GameObject& puff = *Spawn("Effects/Spray");
    EXPECT_TRUE(puff.GetComponent<HumanWeapon>() && puff.GetComponent<Spray>());
    ASSERT_TRUE(puff.GetComponent<RigidBody>());
    // Without this the puff would drop out of its path as it flies.
    EXPECT_FALSE(puff.GetComponent<RigidBody>()->useGravity);
    ASSERT_TRUE(puff.GetComponent<Collider>());
    EXPECT_TRUE(puff.GetComponent<Collider>()->isTrigger);
    GameObject& bump = *Spawn("Effects/Bump");
    const Bumps* grows = bump.GetComponent<Bumps>();
    ASSERT_TRUE(grows);
    // The width can equal the starting scale only if the mesh is one unit wide at scale 1. The
    // tolerance is one percent of that scale, since a fixed one could be larger than the bump
    // itself.
    EXPECT_NEAR(MeshBounds(bump).size().x, grows->minLocalScale, grows->minLocalScale * 0.01f)
        << "the bump's root scale is its size, a pinprick at first";
    EXPECT_TRUE(Spawn("Effects/Toxic")->GetComponentInChildren<ParticleSystem>());
}

// Reads the image files directly, without a template or a scene, and judges them by their alpha
// alone.
TEST_F(Templates, MarkImagesHaveAMarkAndATransparentSurround) {
    for (const char* mark : {"Bite", "Stain", "Scratch"}) {
        const Result<TexturePtr> loaded =
            Texture2D::LoadFile(std::string(PESTHOUSE_CONTENT_DIR) + "/textures/marks/" + mark + ".png");
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        const TexturePtr& t = *loaded;
        int opaque = 0, clear = 0;
        // Any alpha above zero counts as opaque, so soft edges belong to the mark.
        for (const Vec4& p : t->GetPixels()) (p.a > 0.f ? opaque : clear) += 1;
        EXPECT_GT(opaque, 20) << mark;
        // More than half as many clear pixels as opaque ones: a mark of 600 needs over 300 clear,
        // so roughly a third of the image has to stay empty.
        EXPECT_GT(clear, opaque / 2) << mark;
        EXPECT_EQ(t->GetPixel(0, 0).a, 0.f) << mark << " corners stay untouched";
    }
}

}  // namespace
}  // namespace ph
