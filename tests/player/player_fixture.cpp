/*
 * Sets up and steps the world for the player tests. A test clears the global state, then loads a
 * house or builds a small scene, gets the player as a Creature that bundles its components, and
 * advances time by hand at 60 frames a second. Nothing moves between those steps, so a change to
 * position or input shows its effect only after frames have run.
 */
#include "player_fixture.h"

#include "../world/world_fixture.h"
#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_mode_state.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ph::test {

// Call this before LoadHouse: DeleteAll would otherwise wipe the play count stored there.
void ResetWorld() {
    ResetWorldObjects();
    Input::Reset();
    GameEvent::Close();
    Preferences::Global().DeleteAll();
    Animator::SetPosingEnabled(false);
}

void LoadHouse(Scene& scene, GameMode mode) {
    GameModeState::gameMode = mode;
    Preferences::Global().SetInt("GamePlayCount" + std::to_string(ModeNumber(mode)), 5);
    const Status loaded = SceneLoader::LoadAndSwitch("GameMode" + std::to_string(ModeNumber(mode)), scene);
    // A fatal assertion returns from this function only, so the calling test carries on after a
    // failed load.
    ASSERT_TRUE(loaded.ok()) << loaded.message();
}

GameObject* AddBox(Scene& scene, const std::string& name, const Vec3& center, const Vec3& size,
                   const std::string& tag) {
    GameObject* o = scene.NewObject(name);
    o->SetTag(tag);
    o->transform().SetPosition(center);
    o->AddComponent<BoxCollider>()->SetSize(size);
    return o;
}

namespace {

// A null root or a missing "Head" leaves the matching fields at their defaults; the callers check
// all but the head.
Creature Wrap(GameObject* root) {
    Creature c;
    c.root = root;
    if (!root) return c;
    c.manager = root->GetComponent<PlayerManager>();
    c.controller = root->GetComponent<PlayerController>();
    c.body = root->GetComponent<RigidBody>();
    c.audio = root->GetComponent<AudioSource>();
    if (Transform* head = root->transform().Find("Head"))
        c.head = head->gameObject().GetComponent<ContactTargetByTarget>();
    return c;
}

}  // namespace

Creature ScenePlayer(Scene& scene) {
    Creature c = Wrap(scene.Find("Player"));
    EXPECT_TRUE(c.root && c.manager && c.controller && c.body);
    return c;
}

Creature SpawnPlayer(Scene& scene, const std::string& templateName, const Vec3& at, float yaw) {
    // Every name except the cockroach's selects mosquito mode, set before the creature is
    // instantiated.
    GameModeState::gameMode =
        templateName == "Creatures/Cockroach" ? GameMode::Cockroach : GameMode::Mosquito;
    const Result<TemplateRef> t = TemplateLibrary::Global().Get(templateName);
    EXPECT_TRUE(t.ok()) << t.message();
    if (!t.ok()) return {};
    Creature c = Wrap(scene.Instantiate(*t, at, AngleAxis(yaw, Vec3(0, 1, 0))));
    EXPECT_TRUE(c.root && c.manager && c.controller && c.body);
    return c;
}

// Replaces the whole rotation, so pitch and roll from a wall or ceiling are lost, and drops the
// velocity so earlier motion does not carry on from the new spot.
void Place(Creature& c, const Vec3& at, float yaw) {
    c.root->transform().SetPositionAndRotation(at, AngleAxis(yaw, Vec3(0, 1, 0)));
    c.body->SetVelocity(Vec3(0.f));
}

GameObject* AddCamera(Scene& scene, const Vec3& at, float yaw) {
    GameObject* o = scene.NewObject("MainCamera");
    o->SetTag("MainCamera");
    o->transform().SetPositionAndRotation(at, AngleAxis(yaw, Vec3(0, 1, 0)));
    o->AddComponent<Camera>();
    return o;
}

void AddAudioManager(Scene& scene) { scene.NewObject("AudioManager")->AddComponent<AudioManager>(); }

void RunFrames(Scene& scene, int frames) {
    for (int i = 0; i < frames; ++i) {
        Input::BeginFrame();
        scene.Frame(1.f / 60.f);
    }
}

void RunSeconds(Scene& scene, float seconds) {
    // Rounds to the nearest frame: 0.2 s runs 12 frames, and less than half a frame runs none.
    RunFrames(scene, static_cast<int>(std::lround(seconds * 60.f)));
}

// The axes stay held over later frames until set again.
void Joystick(float h, float v) { Input::SetAxes(AxisSource::Script, Vec2(h, v)); }

}  // namespace ph::test
