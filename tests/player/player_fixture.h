#pragma once
// The player creatures from their real templates, in the real house or in a small room built in code,
// with real physics, for the player tests.

#include "core/game_mode_state.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "world/contact_target_by_target.h"

#include <string>

namespace ph::test {

// Registers every component type, points the loaders at the game's content, and cleans the
// process-wide state: time, input, tips, preferences, the null audio device.
void ResetWorld();

// Loads "GameMode<mode>" as the game does (without the navmesh bake). Not a first game: no tutorial.
void LoadHouse(Scene& scene, GameMode mode);

// A static box (centre and full size in metres).
GameObject* AddBox(Scene& scene, const std::string& name, const Vec3& center, const Vec3& size,
                   const std::string& tag = "Untagged");

struct Creature {
    GameObject* root = nullptr;
    PlayerManager* manager = nullptr;
    PlayerController* controller = nullptr;
    RigidBody* body = nullptr;
    ContactTargetByTarget* head = nullptr;  // the cockroach's
    AudioSource* audio = nullptr;
    Animator* animator() const { return controller ? controller->animator.get() : nullptr; }
    Transform& transform() const { return root->transform(); }
    Vec3 position() const { return root->transform().position(); }
};

// The scene's player (after LoadHouse), or a new one from its template ("Creatures/Cockroach",
// "Creatures/Mosquito"; the mode follows), standing at `at` facing yaw degrees.
Creature ScenePlayer(Scene& scene);
Creature SpawnPlayer(Scene& scene, const std::string& templateName, const Vec3& at, float yaw = 0.f);
// Moves a creature (at rest) to a new place, facing yaw degrees about world up.
void Place(Creature& c, const Vec3& at, float yaw);

GameObject* AddCamera(Scene& scene, const Vec3& at, float yaw);
void AddAudioManager(Scene& scene);

// Whole frames at 1/60 s, with Input's frame protocol.
void RunFrames(Scene& scene, int frames);
void RunSeconds(Scene& scene, float seconds);
// The joystick, as the on-screen stick would set it.
void Joystick(float h, float v);

}  // namespace ph::test
