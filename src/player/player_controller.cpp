#include "player/player_controller.h"

#include "audio/audio_manager.h"
#include "core/game_mode_state.h"
#include "core/game_screens.h"
#include "navigation/l_math.h"
#include "platform/input/input.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/free_look_rig.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_manager.h"

#include <algorithm>
#include <cmath>

namespace ph {
namespace {

// Below this many degrees a climbing correction is left alone.
constexpr float kClimbDeadZone = 3.f;
// Normals this close (cosine of half a degree) belong to one surface.
constexpr float kSameSurface = 0.99996f;
// Righting: how long the feet may find nothing before the creature rolls over (s), the turn's rate
// (fraction per second), how far off its feet what it touches must be (cosine, about 70 degrees),
// when it stands square again (cosine, under 4 degrees), and how long a restore is left to work (s).
constexpr float kFeetLostGrace = 0.1f;
constexpr float kRightingRate = 8.f;
constexpr float kOffFeetCos = 0.35f;
constexpr float kSquareCos = 0.998f;
constexpr float kRestoreGrace = 0.5f;
constexpr float kFeetRayLift = 0.005f;  // m
// Damping of the walking and turning blends, seconds.
constexpr float kAnimatorDamp = 0.1f;

const Vec3 kUp(0.f, 1.f, 0.f);
const Vec3 kRight(1.f, 0.f, 0.f);

}  // namespace

void PlayerController::Describe(TypeBuilder<PlayerController>& t) {
    t.Field("playerRigidbody", &PlayerController::playerRigidbody)
        .Field("forwardSpeed", &PlayerController::forwardSpeed)
        .Field("turnSpeed", &PlayerController::turnSpeed)
        .Field("grip", &PlayerController::grip)
        .Field("jumpForwardF", &PlayerController::jumpForwardF)
        .Field("jumpUpF", &PlayerController::jumpUpF)
        .Field("checkDis", &PlayerController::checkDis)
        .Field("cameraRelative", &PlayerController::cameraRelative)
        .Field("flySpeed", &PlayerController::flySpeed);
}

void PlayerController::OnStart() {
    instance = this;
    Transform* first = transform().root().GetChild(0);
    Animator* a = first ? first->gameObject().GetComponent<Animator>() : nullptr;
    animator = a ? a->RefTo(a) : Ref<Animator>();
    PlayerManager* pm = GetComponent<PlayerManager>();
    playerManager = pm ? pm->RefTo(pm) : Ref<PlayerManager>();
    AudioSource* source = GetComponent<AudioSource>();
    audioSource = source ? source->RefTo(source) : Ref<AudioSource>();
    gameMode = GameModeState::gameMode;
}

void PlayerController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void PlayerController::OnFixedTick() {
    ReadJoystick();
    Move();
    UpdateAnimator();
}

void PlayerController::ReadJoystick() {
    h = Input::GetAxis("Horizontal");
    v = Input::GetAxis("Vertical");
    Camera* cam = scene() ? Camera::Main(*scene()) : nullptr;
    if (gameMode == GameMode::Cockroach) {
        if (!cameraRelative || !cam) {
            playerMove = transform().forward() * v + transform().right() * h;
            return;
        }
        Vec3 forward, right;
        Steering(&forward, &right);
        playerMove = forward * v + right * h;
        return;
    }
    // Mode 2 steers relative to the camera, on the horizontal plane.
    if (!cam) {
        playerMove = Vec3(0.f);
        return;
    }
    Vec3 camForward = cam->transform().forward();
    camForward.y = 0.f;
    playerMove = SafeNormalize(camForward) * v + cam->transform().right() * h;
}

bool PlayerController::Steering(Vec3* forward, Vec3* right) const {
    Camera* cam = scene() ? Camera::Main(*scene()) : nullptr;
    if (!cam) return false;
    Quat carry = IdentityQuat();
    const PlayerManager* pm = playerManager.get();
    if (const FreeLookRig* rig = pm ? pm->freeLookRig.get() : nullptr; rig && rig->followSurface)
        carry = FromToRotation(rig->orbitUp(), SafeNormalize(transform().up()));
    ViewSteering(cam->transform(), transform().up(), forward, right, carry);
    return true;
}

void PlayerController::ViewSteering(const Transform& camera, const Vec3& up, Vec3* forward, Vec3* right,
                                    const Quat& carry) {
    const Vec3 n = SafeNormalize(up);
    const auto onSurface = [&](const Vec3& v) { return v - n * glm::dot(v, n); };
    const Vec3 camForward = carry * camera.forward(), camUp = carry * camera.up(),
               camRight = carry * camera.right();
    // Away from the camera while the view runs along the surface; the screen's up takes over as the
    // view turns square onto it, where "away" has no length left.
    const Vec3 away = onSurface(camForward);
    const float square = Clamp01(1.f - glm::length(away) / 0.5f);
    Vec3 f = SafeNormalize(away + onSurface(camUp) * square);
    if (f == Vec3(0.f)) f = SafeNormalize(onSurface(camUp));
    Vec3 r = SafeNormalize(onSurface(camRight));
    // Keep the pair square: right follows forward on the surface, on the camera's side.
    const Vec3 across = SafeNormalize(glm::cross(n, f));
    r = glm::dot(across, r) >= 0.f ? across : -across;
    *forward = f;
    *right = r;
}

bool PlayerController::CurrentStateIs(const char* state) const {
    return animator && animator->GetCurrentState(0).IsName(state);
}

void PlayerController::PlaySound(const char* clip) {
    if (AudioManager::instance) AudioManager::instance->PlaySound(audioSource.get(), clip);
}

void PlayerController::Move() {
    const float dt = Time::fixedDeltaTime();
    if (gameMode == GameMode::Mosquito && !inFly) fly *= 1.f - Clamp01(dt);
    // The hurt reaction freezes the creature's input.
    if (CurrentStateIs("BeAttack")) return;
    if (glm::length(playerMove) > 1.f) playerMove = glm::normalize(playerMove);
    playerMove = transform().InverseTransformDirection(playerMove);
    playerTurn = std::atan2(playerMove.x, playerMove.z);
    playerForward = playerMove.z;
    if (gameMode == GameMode::Mosquito) {
        Fly();
        return;
    }
    RigidBody* body = playerRigidbody.get();
    if (!body) return;

    if (inJump) {
        nextJumpForwardF = Lerp(nextJumpForwardF, 0.f, 0.1f);
        nextJumpUpF = Lerp(nextJumpUpF, 0.f, 0.3f);
        if (nextJumpForwardF < 0.1f && nextJumpUpF < 0.1f) {
            inJump = false;
            body->SetVelocity(Vec3(0.f));
        } else {
            body->AddForce(transform().forward() * nextJumpForwardF + transform().up() * nextJumpUpF);
        }
    }

    if (!inGround) {
        // No steering in the air.
        body->useGravity = true;
        return;
    }
    body->useGravity = false;
    if (Righting(dt)) return;
    // Towards its own feet, whatever the surface's orientation. With nothing under its feet (its side
    // against a wall, hanging over an edge) that would push it along what it touches, faster every
    // step; it presses onto what it touches instead.
    body->AddForce((feetOnSurface_ ? transform().up() : contactNormal_) * grip * -1.f);
    ClimbingWall();
    Turn(dt);
    const float step = playerForward * dt * forwardSpeed;
    const Vec3 way = transform().forward() * (step < 0.f ? -1.f : 1.f);
    transform().SetPosition(transform().position() + way * FreeWay(way, std::abs(step)));
}

// The walk moves the creature directly, several millimetres a step at a run: straight into a wall that
// is more than the physics pushes back out in one step, and it comes out on the wall's far side. So a
// step ends where the creature's own solid shape would meet a surface ahead (the climbing turn then
// carries it onto that surface).
float PlayerController::FreeWay(const Vec3& way, float want) {
    PhysicsWorld* world = scene()->GetSystem<PhysicsWorld>();
    const RigidBody* own = playerRigidbody.get();
    PlayerManager* pm = playerManager.get();
    if (!world || !pm || !pm->body || want <= 0.f) return want;
    // Touching is within a millimetre; stop just inside that, so the contact (and the grip) holds.
    constexpr float kSkin = 0.0005f;
    float free = want;
    const RaySkip notOwn = [own](const Collider& c) { return own && c.attachedRigidBody() == own; };
    // The solid shape is on the body object.
    for (const Collider* c : pm->body->GetComponents<Collider>()) {
        if (c->isTrigger || !c->enabled()) continue;
        Vec3 ends[3];
        float radius = 0.f;
        int count = 0;
        if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
            capsule->WorldSegment(ends[0], ends[1]);
            ends[2] = (ends[0] + ends[1]) * 0.5f;
            radius = capsule->worldRadius();
            count = 3;
        } else {
            const Bounds b = c->bounds();
            ends[0] = b.center();
            radius = glm::dot(glm::abs(way), b.extents());
            count = 1;
        }
        for (int i = 0; i < count; ++i) {
            RaycastHit hit;
            if (world->RaycastFirst(ends[i], way, want + radius + kSkin, notOwn, &hit))
                free = std::min(free, std::max(0.f, hit.distance - radius - kSkin));
        }
    }
    return free;
}

// A creature lying on its back or side (off a fall, a knock) would press itself away from what it
// lies on and walk upside down; one that landed askew would walk on tilted. Once its feet have found nothing
// for a moment while it touches something well away from under its feet, it rolls onto its feet on that
// surface, in about half a second, and goes on rolling until it stands square on it. A restore (which sets it
// upright on purpose, to let go of a ceiling) is left alone; so is a creature hanging over an edge (what it
// touches is still mostly under its feet).
bool PlayerController::Righting(float dt) {
    PlayerManager* pm = playerManager.get();
    feetOnSurface_ = true;
    if (!pm || !pm->body || Time::time() - restoredAt_ < kRestoreGrace) {
        righting_ = false;
        return false;
    }
    const Transform& bodyT = pm->body->transform();
    const Vec3 up = SafeNormalize(transform().up());
    // From a little inside the creature: a ray that starts inside the surface it presses into
    // would not see that surface.
    Vec3 floorNormal, ahead;
    const bool feet = RayFromBody(bodyT.position() + up * kFeetRayLift, -up, &floorNormal);
    feetOnSurface_ = feet;
    feetLostFor_ = feet ? 0.f : feetLostFor_ + dt;
    const Vec3 target = feet ? floorNormal : contactNormal_;
    const float square = glm::dot(up, target);
    if (righting_ && square > kSquareCos) righting_ = false;
    if (!righting_) {
        // Pitching onto a wall or a ceiling ahead passes through the same tilts: that is climbing.
        const bool climbing = feet && playerForward > 0.f &&
                              RayFromBody(bodyT.position(), SafeNormalize(bodyT.forward()), &ahead);
        // Standing on something but tilted against it (landed askew off a chair leg): square up too.
        const bool lying =
            feet ? square < kSquareCos : feetLostFor_ >= kFeetLostGrace && square < kOffFeetCos;
        if (climbing || !lying) return false;
        righting_ = true;
    }
    const Quat roll = FromToRotation(up, target);
    transform().SetRotation(Slerp(IdentityQuat(), roll, Clamp01(kRightingRate * dt)) *
                            transform().rotation());
    return true;
}

void PlayerController::Restored() { restoredAt_ = Time::time(); }

void PlayerController::Turn(float dt) {
    // 180 degrees per radian standing or backing, up to 360 at full forward.
    const float rate = 180.f + 180.f * std::clamp(playerForward, 0.f, 1.f);
    const float degrees = rate * playerTurn * dt * turnSpeed;
    if (degrees != 0.f) transform().SetRotation(transform().rotation() * AngleAxis(degrees, kUp));
}

bool PlayerController::RayFromBody(const Vec3& origin, const Vec3& direction, Vec3* normal) const {
    PhysicsWorld* world = scene()->GetSystem<PhysicsWorld>();
    if (!world) return false;
    const RigidBody* own = playerRigidbody.get();
    // The creature's own colliders are not a surface to climb.
    RaycastHit hit;
    if (!world->RaycastFirst(
            origin, direction, checkDis,
            [own](const Collider& c) { return own && c.attachedRigidBody() == own; }, &hit))
        return false;
    *normal = hit.normal;
    return true;
}

void PlayerController::ClimbingWall() {
    PlayerManager* pm = playerManager.get();
    if (!pm || !pm->contactTargetInstance || !pm->contactTargetInstance->lookObject || !inGround) return;
    if (!pm->body) return;
    const Transform& bodyT = pm->body->transform();
    const Vec3 origin = bodyT.position();
    Vec3 wallNormal, floorNormal;
    if (!RayFromBody(origin, SafeNormalize(bodyT.forward()), &wallNormal)) return;
    if (!(playerForward > 0.f)) return;
    if (!RayFromBody(origin, -SafeNormalize(bodyT.up()), &floorNormal)) return;

    const Vec3 right = SafeNormalize(transform().right());
    const float pitch = LMath::GetToTargetRotateAngle(floorNormal, wallNormal, right);
    const float t = Clamp01(Time::fixedDeltaTime());
    if (glm::dot(wallNormal, floorNormal) > kSameSurface) {
        // Both rays on one surface: the turn onto it is over, but it can end tilted by the angle at
        // which the lower ray first met the new surface. Settle flat, or the grip, pressing along the
        // tilted up axis, drags the creature back into the corner it came from.
        const float settle = LMath::GetToTargetRotateAngle(transform().up(), floorNormal, right);
        if (std::abs(settle) >= kClimbDeadZone)
            transform().SetRotation(transform().rotation() * AngleAxis(settle * t, kRight));
        return;
    }
    const Vec3 projected = wallNormal - floorNormal * glm::dot(wallNormal, floorNormal);
    const float yaw =
        LMath::GetToTargetRotateAngle(-SafeNormalize(transform().forward()), projected, transform().up());

    // The dead zone keeps small corrections from jittering the steering: a surface ahead that is
    // nearly the one underfoot does not pitch the creature, and then a big yaw is left to the
    // player. A wall met square on (hardly any yaw) is still pitched onto: pressing into a wall
    // climbs it.
    float pitchTurn = pitch, yawTurn = yaw;
    if (std::abs(pitch) < kClimbDeadZone) {
        pitchTurn = 0.f;
        if (std::abs(yaw) >= kClimbDeadZone) yawTurn = 0.f;
    }
    // Each tick covers the fixed step's fraction of the turn: the yaw about the normal of the
    // surface underfoot, the pitch about the creature's own right axis. On a level floor this is the
    // same as adding to the yaw and pitch Euler angles; unlike Euler angles read back from the
    // rotation, it does not flip once the pitch passes the vertical (from a wall onto a ceiling).
    transform().SetRotation(AngleAxis(yawTurn * t, floorNormal) * transform().rotation() *
                            AngleAxis(pitchTurn * t, kRight));
}

void PlayerController::RestoryNormal() {
    const Vec3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles(Vec3(0.f, e.y, 0.f));
}

void PlayerController::Fly() {
    PlayerManager* pm = playerManager.get();
    RigidBody* body = playerRigidbody.get();
    if (!pm || !body) return;
    const float dt = Time::fixedDeltaTime();
    if (pm->inSkin) {
        if (pm->inSkin != lastInSkin) body->SetVelocity(Vec3(0.f));
        playerMove = Vec3(0.f);
        playerTurn = 0.f;
        playerForward = 0.f;
        body->freezeRotation = false;
        transform().SetRotation(pm->hitRotate);
        body->AddForce(SafeNormalize(pm->hitPos - transform().position()) * grip);
        if (audioSource) audioSource->Stop();
    } else {
        if (playerForward != 0.f) PlaySound("MosquitoMove");
        if (pm->inSkin != lastInSkin) RestoryNormal();
        body->freezeRotation = true;
        Turn(dt);
        Vec3 velocity = body->velocity();
        velocity += transform().forward() * playerForward * forwardSpeed;
        velocity += transform().up() * fly * flySpeed;
        velocity *= 1.f - Clamp01(dt);
        body->SetVelocity(velocity);
    }
    lastInSkin = pm->inSkin;
}

void PlayerController::UpdateAnimator() {
    PlayerManager* pm = playerManager.get();
    Animator* a = animator.get();
    if (!a) return;
    // The cockroach's bones carry only its meshes (its body and head volumes hang on the root): with
    // nothing drawing them, posing them every fourth frame changes nothing.
    a->poseInterval = gameMode == GameMode::Cockroach && Animator::unwatched() ? 4 : 1;
    const float dt = Time::fixedDeltaTime();
    if (!pm || !pm->findHuman) a->SetBool("Smoking", false);
    if (CurrentStateIs("Move")) {
        // Flying damps the walking blend twice per tick.
        if (fly != 0.f) a->SetFloat("Forward", playerForward, kAnimatorDamp, dt);
        a->SetFloat("Forward", playerForward, kAnimatorDamp, dt);
        a->SetFloat("Turn", playerTurn, kAnimatorDamp, dt);
    } else {
        a->SetFloat("Forward", 0.f, kAnimatorDamp, dt);
        a->SetFloat("Turn", 0.f, kAnimatorDamp, dt);
    }
}

// inGround holds while any contact lasts. Contacts come and go within a millimetre, so clearing it
// whenever one of several ends would drop the creature's grip (and switch gravity on) for a step
// each time: enough to pull it off a ceiling or stall it on a wall.
void PlayerController::OnContactStay(const ContactInfo& contact) {
    std::erase_if(touching, [](const Touch& t) { return !t.mine || !t.other; });
    const bool known = std::any_of(touching.begin(), touching.end(), [&](const Touch& t) {
        return t.mine.get() == contact.thisCollider && t.other.get() == contact.collider;
    });
    if (!known)
        touching.push_back(
            {contact.thisCollider->RefTo(contact.thisCollider), contact.collider->RefTo(contact.collider)});
    inGround = true;
    if (!contact.thisCollider->isTrigger) {
        // Out of the surface, towards the creature: the pair's normal can come the other way round
        // once the shapes overlap.
        Vec3 n = SafeNormalize(contact.normal);
        if (glm::dot(n, contact.thisCollider->bounds().center() - contact.point) < 0.f) n = -n;
        contactNormal_ = n;
    }
}

void PlayerController::OnContactExit(const ContactInfo& contact) {
    if (gameMode == GameMode::Cockroach && inGround && playerRigidbody)
        playerRigidbody->SetVelocity(Vec3(0.f));
    std::erase_if(touching, [&](const Touch& t) {
        return !t.mine || !t.other ||
               (t.mine.get() == contact.thisCollider && t.other.get() == contact.collider);
    });
    inGround = !touching.empty();
}

void PlayerController::Jump() {
    if (gameMode != GameMode::Cockroach || !inGround) return;
    inJump = true;
    nextJumpForwardF = jumpForwardF;
    nextJumpUpF = jumpUpF;
    PlaySound("Jump");
}

void PlayerController::FlyUp() {
    fly += (1.f - fly) * Clamp01(Time::frameDeltaTime());
    inFly = true;
    PlaySound("MosquitoMove");
}

void PlayerController::FlyDown() {
    fly += (-1.f - fly) * Clamp01(Time::frameDeltaTime());
    inFly = true;
    PlaySound("MosquitoMove");
}

void PlayerController::FlyStop() { inFly = false; }

void PlayerController::Attack() {
    if (animator) animator->Play("Attack");
}

void PlayerController::Eat(float change) {
    if (!animator) return;
    const float eat = std::clamp(animator->GetFloat("Eat") + change, 0.f, 1.f);
    animator->SetFloat("Eat", eat);
    if (eat > 0.5f && AudioManager::instance) AudioManager::instance->PlayMusic(audioSource.get(), "Eat");
}

void PlayerController::Smoking() {
    if (animator) animator->SetBool("Smoking", !animator->GetBool("Smoking"));
}

void PlayerController::InSmoking() {
    if (animator) animator->SetBool("Smoking", true);
    PlaySound("MosquitoAttack");
}

void PlayerController::BeAttack() {
    if (animator) animator->Play("BeAttack", 0, 0.f);
    PlaySound("CockroachAttack");
}

void PlayerController::Dead() {
    // A creature without an animator has no death to play out.
    if (!animator || (CurrentStateIs("Dead") && animator->GetCurrentState(0).normalizedTime > 1.f)) {
        if (playerRigidbody) playerRigidbody->useGravity = true;
        if (playerManager) playerManager->SetEnabled(false);
        scene()->Destroy(this);
        if (GameScreens* screens = GameScreens::current()) screens->GameLose();
        return;
    }
    animator->Play("Dead");
}

}  // namespace ph
