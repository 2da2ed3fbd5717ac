#pragma once
// Moves and animates the player creature. Every fixed tick it reads the joystick and then:
//  mode 1 (cockroach): while touching anything, gravity is off and a constant grip force presses the
//    creature onto the surface under its feet; two short rays from the body (ahead and below) pitch
//    and turn it onto a surface in front, so it walks from floor to wall to ceiling; the joystick's
//    vertical axis walks it forwards and backwards, the horizontal axis turns it; jumps fade out.
//  mode 2 (mosquito): camera-relative flight with a climb/descend input, or clinging to the point of
//    a contact while PlayerManager::inSkin is set.
// Then the animator's walking and turning parameters follow. Sits on the player's root object with
// PlayerManager, a RigidBody and an AudioSource; the model (child 0) carries the animator.

#include "core/game_mode_state.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <vector>

namespace ph {

class PlayerManager;

class PlayerController : public Component {
public:
    static inline PlayerController* instance = nullptr;  // set at start

    GameMode gameMode = GameMode::Mosquito;  // copy of GameModeState::gameMode taken at start
    // Authored.
    Ref<RigidBody> playerRigidbody;
    float forwardSpeed = 1.f;  // mode 1: m/s at full input; mode 2: velocity added per fixed tick
    float turnSpeed = 1.f;     // multiplier of the turning rate
    float grip = 0.f;          // N pressing onto the surface (mode 1) or pulling to the landing point
    float jumpForwardF = 20.f;
    float jumpUpF = 10.f;
    float checkDis = 0.1f;  // metres: length of the climbing rays
    // Mode 1: the joystick pushes the creature the way the player sees it (up the screen = away from
    // the camera, over whatever surface it stands on) and the creature turns to walk that way,
    // instead of up = forward and sideways = turn.
    bool cameraRelative = false;

    Vec3 playerMove{0.f};       // the wanted direction, in the creature's local frame after each step
    float playerTurn = 0.f;     // radians from forward, -pi..pi, positive to the right
    float playerForward = 0.f;  // -1..1 along forward
    bool inGround = false;      // touching any collider (while at least one contact lasts)
    bool inJump = false;        // a jump force is fading
    float nextJumpForwardF = 0.f;
    float nextJumpUpF = 0.f;
    Ref<Animator> animator;  // the model's animator
    Ref<PlayerManager> playerManager;
    float h = 0.f, v = 0.f;  // last joystick axes
    float flySpeed = 1.f;    // mode 2
    float fly = 0.f;         // mode 2: climb/descend input, -1..1
    bool inFly = false;      // mode 2: a fly button is held
    bool lastInSkin = false;
    Ref<AudioSource> audioSource;

    static void Describe(TypeBuilder<PlayerController>& t);

    // The directions on a surface (normal `up`) that the joystick's "Vertical" and "Horizontal" mean
    // as seen through `camera`: up the screen is away from the camera, or, looking square at the
    // surface (a wall ahead), up the screen. Both are unit length and lie in the surface. `carry`
    // turns the camera's axes first (see Steering).
    static void ViewSteering(const Transform& camera, const Vec3& up, Vec3* forward, Vec3* right,
                             const Quat& carry = IdentityQuat());
    // What the joystick means for this creature now, through the main camera. While the free-look
    // rig is still turning after the creature onto a new surface (over the corner from a wall onto
    // the ceiling), the camera's axes are turned on by what the rig has still to turn, so pushing on
    // keeps meaning "on the way it was going" instead of "back to the wall it came from".
    bool Steering(Vec3* forward, Vec3* right) const;

    // Frame-tick operations of the HUD's buttons.
    void Jump();
    void FlyUp();
    void FlyDown();
    void FlyStop();

    // Actions PlayerManager calls.
    void Attack();
    // Moves the "Eat" parameter by change, clamped to 0..1; the eating sound above 0.5.
    void Eat(float change);
    void Smoking();
    void InSmoking();
    void BeAttack();
    // Called every frame while health is 0 or less: plays "Dead", and once it has played through
    // ends the game for the creature (gravity on, PlayerManager disabled, this component removed).
    void Dead();

    // PlayerManager's restore stood the creature upright on purpose: do not right it back at once.
    void Restored();

    void OnStart() override;
    void OnFixedTick() override;
    void OnDestroy() override;
    void OnContactStay(const ContactInfo& contact) override;
    void OnContactExit(const ContactInfo& contact) override;

private:
    void ReadJoystick();
    void Move();
    void Fly();
    void ClimbingWall();
    void Turn(float dt);
    void RestoryNormal();
    void UpdateAnimator();
    bool CurrentStateIs(const char* state) const;
    void PlaySound(const char* clip);
    float FreeWay(const Vec3& way, float want);
    bool Righting(float dt);
    bool RayFromBody(const Vec3& origin, const Vec3& direction, Vec3* normal) const;

    struct Touch {
        Ref<Collider> mine, other;
    };
    std::vector<Touch> touching;         // the contact pairs that last, ours and theirs
    Vec3 contactNormal_{0.f, 1.f, 0.f};  // of the latest solid contact, out of the surface
    float feetLostFor_ = 0.f;            // s the ray below has found nothing
    bool righting_ = false;              // rolling onto its feet
    bool feetOnSurface_ = true;          // the ray below found a surface this step
    float restoredAt_ = -1e9f;
};

}  // namespace ph
