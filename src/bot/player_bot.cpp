#include "bot/player_bot.h"

#include "core/game_event.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "ui/game_play_ui.h"
#include "world/foods.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ph {
namespace {

// The HUD shows one tip at a time; the bot reads them at about its pace.
constexpr float kTipSeconds = 2.f;
constexpr float kPhaseTimeout = 60.f;
constexpr int kHuntRetries = 5;
// Roaming counts its frames; reported as seconds at the headless frame rate.
constexpr double kRoamFrame = 1.0 / 60.0;

const Vec3 kUp(0.f, 1.f, 0.f);

Vec3 Flat(Vec3 v) {
    v.y = 0.f;
    return v;
}

std::string Format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

// The creature's controller, started or not: a first game holds it disabled (so without its own
// instance) until the opening tips have been taken.
PlayerController* Controller() {
    PlayerManager* pm = PlayerManager::instance;
    return pm ? pm->GetComponent<PlayerController>() : nullptr;
}

// Open air around `at` and a free straight way to it from `from` (the player itself not counting).
bool ClearLeg(PhysicsWorld& world, const Vec3& from, const Vec3& at) {
    constexpr float kRoom = 0.3f;
    for (Collider* c : world.OverlapSphere(at, kRoom, kAllLayers, false))
        if (!c->gameObject().root().CompareTag("Player")) return false;
    for (const RaycastHit& hit : world.RaycastAll(from, at - from, glm::distance(from, at) + kRoom))
        if (!hit.object->root().CompareTag("Player")) return false;
    return true;
}

// A round of straight legs about a metre long, up and down in turn, through open air from where the
// mosquito hovers and back.
std::vector<Vec3> PlanRound(PhysicsWorld& world, const Vec3& start) {
    constexpr int kLegs = 4;
    constexpr float kLeg = 1.1f, kRise = 0.3f;
    std::vector<Vec3> round;
    Vec3 from = start;
    for (int leg = 0; leg < kLegs; ++leg) {
        const float rise = leg % 2 == 0 ? kRise : -kRise;
        for (int i = 0; i < 16; ++i) {
            // Keep turning one way, so the legs go round rather than back and forth.
            const float a = static_cast<float>(leg * 4 + i) * kPi / 8.f;
            const Vec3 to = from + Vec3(std::sin(a) * kLeg, rise, std::cos(a) * kLeg);
            if (!ClearLeg(world, from, to)) continue;
            round.push_back(to);
            from = to;
            break;
        }
    }
    if (round.empty() || glm::distance(round.back(), start) > 0.3f) round.push_back(start);
    return round;
}

}  // namespace

PlayerBot::PlayerBot(Scene& scene) : scene_(scene) {}

PlayerBot::~PlayerBot() {
    Input::SetAxes(AxisSource::Script, Vec2(0.f));
    for (int key : {pressed_, held_})
        if (key) Input::SetKey(static_cast<Key>(key), false);
}

Vec2 PlayerBot::SteerAxes(const Transform& creature, const Vec3& direction) {
    const Vec3 up = creature.up(), forward = creature.forward();
    const Vec3 along = SafeNormalize(direction - up * glm::dot(direction, up));
    if (along == Vec3(0.f)) return Vec2(0.f);
    // Positive when the direction lies to the creature's right.
    const float angle = std::atan2(glm::dot(glm::cross(forward, along), up), glm::dot(forward, along));
    const float h = std::clamp(angle / (kPi / 4.f), -1.f, 1.f);
    const float v = std::abs(angle) < kPi / 3.f ? 1.f : 0.2f;
    return Vec2(h, v);
}

std::string PlayerBot::SurfaceName(const Transform& creature) {
    const float up = creature.up().y;
    if (up < -0.7f) return "ceiling";
    if (std::abs(up) < 0.5f) return "wall";
    if (up > 0.7f) return creature.position().y < 0.05f ? "floor" : "top of furniture";
    return "slope";
}

void PlayerBot::Log(const std::string& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.1f s  ", Time::time());
    events_.push_back(stamp + line);
}

void PlayerBot::Press(int key) {
    Input::SetKey(static_cast<Key>(key), true);
    pressed_ = key;
}

void PlayerBot::TakeTips(float now) {
    // With a HUD in the scene the tips come up on its banner: note each one as it appears.
    if (const GamePlayUI* hud = GamePlayUI::instance) {
        const bool showing = hud->showTips();
        if (showing && !hudTipShown_ && hud->tipsText) {
            Log("tip: " + hud->tipsText->text);
            NoteTip(hud->tipsText->text, now);
        }
        hudTipShown_ = showing;
        return;
    }
    if (now - lastTip_ < kTipSeconds || GameEvent::count() == 0) return;
    lastTip_ = now;
    if (auto tip = GameEvent::PopEvent()) {
        Log("tip: " + tip->context);
        NoteTip(tip->context, now);
    }
}

void PlayerBot::TrackSurface() {
    PlayerController* pc = Controller();
    if (!pc) return;
    // A surface counts once the creature has held on to it for a while (not while turning onto it).
    const std::string surface = pc->inGround ? SurfaceName(pc->transform()) : std::string();
    if (surface != candidate_) {
        candidate_ = surface;
        candidateFrames_ = 0;
        return;
    }
    if (surface.empty() || ++candidateFrames_ != 20) return;
    if (!surfaces_.empty() && surfaces_.back() == surface) return;
    const Vec3 p = pc->transform().position();
    Log("stands on the " + surface + Format(" at (%.2f, %.2f, %.2f)", p.x, p.y, p.z));
    surfaces_.push_back(surface);
}

void PlayerBot::Enter(Phase phase, float now) {
    if (phase == Phase::Done && keepPlaying_) {
        phase = Phase::Roam;
        Log("keeps playing: explores, eats and flees");
    }
    spentIn_[static_cast<size_t>(phase_)] += now - phaseStart_;
    phase_ = phase;
    phaseStart_ = now;
    fresh_ = true;
    settled_ = 0;
}

void PlayerBot::BeforeFrame() {
    if (pressed_) {
        Input::SetKey(static_cast<Key>(pressed_), false);
        pressed_ = 0;
    }
    const float now = Time::time();
    TakeTips(now);
    PlayerController* pc = Controller();
    PlayerManager* pm = PlayerManager::instance;
    if (phase_ == Phase::Done) return;
    if (phase_ == Phase::Roam) {
        Roam(now);
        return;
    }
    ++frames_;
    if (!pc || !pm) {
        // The creature takes its place in the scene's first frame.
        if (phase_ == Phase::Start && frames_ < 3) return;
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        Log(phase_ == Phase::Start ? "no player creature in the scene" : "the creature is gone");
        Enter(Phase::Done, now);
        return;
    }
    if (!pc->isActiveAndEnabled()) {
        // Held by the tutorial: wait.
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        return;
    }
    if (pm->isDead()) {
        Log("the creature died");
        Enter(Phase::Done, now);
        return;
    }
    // The win screen is up: whatever the bot was at, the game is won (the last knock-out's tip may
    // never show under it).
    if (const GameManager* gm = GameManager::instance; gm && gm->firstWin()) {
        const GameManager::Win& w = *gm->firstWin();
        Log(Format("won on day %.0f at %02.0f:%02.0f", w.day, w.hour, static_cast<int>(w.minute)) +
            Format(", %.1f s into the game", w.time));
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        Enter(Phase::Done, now);
        return;
    }
    if (GameModeState::gameMode == GameMode::Mosquito)
        Mosquito(now);
    else
        Cockroach(now);
}

bool PlayerBot::FindWall() {
    PhysicsWorld* world = scene_.GetSystem<PhysicsWorld>();
    PlayerController* pc = Controller();
    if (!world || !pc || (!food_ && !hunting_)) return false;
    // The wall nearest to the food (or the prey's bed): solid low and high (furniture and windows
    // are not), so a climb from its foot reaches the ceiling above the room.
    if (!hunting_) aim_ = food_->transform().position();
    const Vec3 at = Flat(aim_);
    // From on top of furniture the climb starts from the floor beside it.
    const float floorY = hunting_ ? 0.f : pc->transform().position().y;
    float best = 1e9f;
    for (int i = 0; i < 16; ++i) {
        const float a = static_cast<float>(i) * kPi / 8.f;
        const Vec3 dir(std::sin(a), 0.f, std::cos(a));
        const Vec3 side(dir.z, 0.f, -dir.x);
        RaycastHit low;
        if (!world->Raycast(at + Vec3(0.f, floorY + 0.1f, 0.f), dir, low, 6.f)) continue;
        if (low.rigidBody || std::abs(low.normal.y) > 0.1f || low.distance >= best) continue;
        bool solid = true;
        for (const Vec3& probe : {Vec3(0.f, floorY + 1.2f, 0.f), side * 0.1f + Vec3(0.f, floorY + 0.1f, 0.f),
                                  side * -0.1f + Vec3(0.f, floorY + 1.2f, 0.f)}) {
            RaycastHit other;
            solid = solid && world->Raycast(at + probe, dir, other, 6.f) && !other.rigidBody &&
                    std::abs(other.distance - low.distance) < 0.02f;
        }
        if (!solid) continue;
        best = low.distance;
        wallPoint_ = Vec3(low.point.x, floorY, low.point.z);
        wallNormal_ = SafeNormalize(Flat(low.normal));
    }
    if (best >= 1e9f) return false;
    // Over the floor along the humans' navmesh when there is one: it keeps clear of the furniture.
    route_.clear();
    routeIndex_ = 0;
    const Vec3 stop = wallPoint_ + wallNormal_ * 0.25f;
    NavPath path;
    if (NavMesh* mesh = SceneNavMesh(scene_); mesh && mesh->FindPath(pc->transform().position(), stop, &path))
        route_.assign(path.corners.begin() + 1, path.corners.end());
    route_.push_back(stop);
    return true;
}

bool PlayerBot::FindFood() {
    PlayerController* pc = Controller();
    if (!pc) return false;
    const Vec3 at = pc->transform().position();
    float best = 1e9f;
    food_.reset();
    for (GameObject* o : scene_.FindAllWithTag("Foods")) {
        if (!Foods::OfModel(*o)) continue;
        const float d = glm::distance(at, o->transform().position());
        if (d < best) {
            best = d;
            food_ = o->ref();
        }
    }
    return static_cast<bool>(food_);
}

Vec2 PlayerBot::Towards(const Vec3& direction) const {
    const PlayerController* pc = Controller();
    if (!pc) return Vec2(0.f);
    // The same reading of the screen as the controller's: where each push of the stick goes.
    Vec3 forward, right;
    if (pc->cameraRelative && pc->Steering(&forward, &right))
        return SafeNormalize(Vec2(glm::dot(direction, right), glm::dot(direction, forward)));
    return SteerAxes(pc->transform(), direction);
}

void PlayerBot::Cockroach(float now) {
    TrackSurface();
    // Waiting on the ceiling for the night takes as long as the day lasts.
    if (now - phaseStart_ > kPhaseTimeout && phase_ != Phase::Start && phase_ != Phase::ToPrey) {
        const Vec3 p = Controller()->transform().position();
        Log(Format("gave up: stuck for a minute at (%.2f, %.2f, %.2f)", p.x, p.y, p.z) + " while " +
            PhaseName());
        // The hunt plans its way again from wherever it got stuck, a few times.
        Enter(hunting_ && ++huntRetries_ <= kHuntRetries ? Phase::Hunt : Phase::Done, now);
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        return;
    }
    if (phase_ != Phase::Hunted && SpotHunter(now)) {
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        return;
    }
    const Vec2 axes = Step(now);
    Input::SetAxes(AxisSource::Script, axes);
}

const char* PlayerBot::PhaseName() const {
    switch (phase_) {
        case Phase::Start:
            return "picking a food";
        case Phase::ToWall:
            return "walking to the wall";
        case Phase::IntoWall:
            return "walking into the wall";
        case Phase::UpWall:
            return "climbing the wall";
        case Phase::AcrossCeiling:
            return "crossing the ceiling";
        case Phase::Drop:
            return "dropping";
        case Phase::Upright:
            return "getting up";
        case Phase::ToFood:
            return "walking to the food";
        case Phase::Eat:
            return "eating";
        case Phase::Hunt:
            return "picking the next sleeper";
        case Phase::OffFurniture:
            return "getting down";
        case Phase::ToPrey:
            return "waiting above a bed";
        case Phase::OnPrey:
            return "biting a sleeper";
        case Phase::Fly:
            return "flying";
        case Phase::Hunted:
            return "dealing with a hunter";
        case Phase::ToSkin:
            return "flying to a human";
        case Phase::Suck:
            return "sucking";
        case Phase::Escape:
            return "escaping";
        case Phase::Evolve:
            return "evolving";
        case Phase::DriveOut:
            return "driving the humans out";
        case Phase::Done:
            return "done";
        case Phase::Roam:
            return "roaming";
    }
    return "?";
}

Vec2 PlayerBot::Step(float now) {
    switch (phase_) {
        case Phase::Start:
            return PickTarget(now);
        case Phase::ToWall:
            return WalkToWall(now);
        case Phase::IntoWall:
            return IntoWall(now);
        case Phase::UpWall:
            return UpWall(now);
        case Phase::AcrossCeiling:
            return AcrossCeiling(now);
        case Phase::Drop:
            return Drop(now);
        case Phase::Upright:
            return Upright(now);
        case Phase::ToFood:
            return ToFood(now);
        case Phase::Eat:
            return Eat(now);
        case Phase::Hunt:
            return Hunt(now);
        case Phase::OffFurniture:
            return OffFurniture(now);
        case Phase::ToPrey:
            return ToPrey(now);
        case Phase::OnPrey:
            return OnPrey(now);
        case Phase::Hunted:
            return FaceHunter(now);
        default:
            return Vec2(0.f);
    }
}

Vec2 PlayerBot::PickTarget(float now) {
    if (!FindFood()) {
        Log("no food in the house");
        Enter(Phase::Done, now);
        return Vec2(0.f);
    }
    if (!FindWall()) {
        Log("no wall in reach");
        Enter(Phase::Done, now);
        return Vec2(0.f);
    }
    Log(Format("heads for the wall at (%.2f, %.2f) to reach ", wallPoint_.x, wallPoint_.z) +
        Foods::OfModel(*food_)->gameObject().name());
    Enter(Phase::ToWall, now);
    return Vec2(0.f);
}

Vec2 PlayerBot::WalkToWall(float now) {
    const Vec3 p = Controller()->transform().position();
    const Vec3 corner = route_[routeIndex_];
    if (glm::length(Flat(corner - p)) < 0.05f) {
        if (++routeIndex_ == route_.size()) Enter(Phase::IntoWall, now);
        return Vec2(0.f);
    }
    return Towards(Flat(corner - p));
}

Vec2 PlayerBot::IntoWall(float now) {
    if (SurfaceName(Controller()->transform()) == "wall") {
        Enter(Phase::UpWall, now);
        return Vec2(0.f);
    }
    // Square on: pressing into a wall climbs it.
    return Towards(-wallNormal_);
}

Vec2 PlayerBot::UpWall(float now) {
    if (SurfaceName(Controller()->transform()) == "ceiling") {
        Enter(hunting_ ? Phase::ToPrey : Phase::AcrossCeiling, now);
        return Vec2(0.f);
    }
    // Straight up, over the corner onto the ceiling.
    return Towards(kUp);
}

Vec2 PlayerBot::AcrossCeiling(float now) {
    if (!food_ && !FindFood()) return Vec2(0.f);
    const Vec3 gap = Flat(food_->transform().position() - Controller()->transform().position());
    if (glm::length(gap) < 0.08f) {
        // Turned upright, its grip pushes it off the ceiling and it drops straight down.
        if (++settled_ > 20) {
            Log("lets go of the ceiling above the food");
            Press(static_cast<int>(Key::R));
            Enter(Phase::Drop, now);
        }
        return Vec2(0.f);
    }
    settled_ = 0;
    // Slow down near the spot, so it stops over it rather than circling it.
    return Towards(gap) * std::clamp(glm::length(gap) / 0.3f, 0.3f, 1.f);
}

Vec2 PlayerBot::Drop(float now) {
    const PlayerController& pc = *Controller();
    const Vec3 v = pc.playerRigidbody ? pc.playerRigidbody->velocity() : Vec3(0.f);
    if (!pc.inGround || glm::length(v) >= 0.05f || now - phaseStart_ <= 0.5f) {
        settled_ = 0;
        return Vec2(0.f);
    }
    if (++settled_ > 20) {
        const Vec3 p = pc.transform().position();
        Log(Format("landed at (%.2f, %.2f, %.2f)", p.x, p.y, p.z));
        Enter(hunting_ ? Phase::OnPrey : Phase::Upright, now);
    }
    return Vec2(0.f);
}

Vec2 PlayerBot::Upright(float now) {
    // A creature that lands on its back rights itself; wait for it.
    const Transform& t = Controller()->transform();
    if (now - phaseStart_ < 0.3f || (t.up().y < 0.7f && now - phaseStart_ < 2.f)) return Vec2(0.f);
    if (t.position().y < 0.05f) {
        Log("missed the table: back to the wall");
        Enter(++attempts_ >= 3 ? Phase::Done : Phase::Start, now);
        return Vec2(0.f);
    }
    Enter(Phase::ToFood, now);
    return Vec2(0.f);
}

Vec2 PlayerBot::ToFood(float now) {
    if (!food_ && !FindFood()) {
        Enter(Phase::Done, now);
        return Vec2(0.f);
    }
    PlayerManager& pm = *PlayerManager::instance;
    const Transform& t = Controller()->transform();
    const GameObject* look = pm.contactTargetInstance ? pm.contactTargetInstance->lookObject.get() : nullptr;
    if (look && look->CompareTag("Foods"))
        if (Foods* foods = Foods::OfModel(*look)) {
            hpBefore_ = pm.hp();
            maxHpBefore_ = pm.maxHp;
            sizeBefore_ = t.localScale().x;
            meal_ = foods->RefTo(foods);
            Log("eats " + foods->gameObject().name());
            Input::SetKey(Key::E, true);
            held_ = static_cast<int>(Key::E);
            Enter(Phase::Eat, now);
            return Vec2(0.f);
        }
    return Towards(food_->transform().position() - t.position());
}

Vec2 PlayerBot::Eat(float now) {
    // The food's model changes as it is eaten; the meal is over once the food is no more.
    PlayerManager& pm = *PlayerManager::instance;
    if (meal_) {
        // Pushed off the food (its smaller leftover no longer reaches the head): walk back to it.
        settled_ = pm.findFoods ? 0 : settled_ + 1;
        if (settled_ > 30) {
            Input::SetKey(Key::E, false);
            held_ = 0;
            food_ = meal_->gameObject().ref();
            Enter(Phase::ToFood, now);
        }
        return Vec2(0.f);
    }
    Input::SetKey(Key::E, false);
    held_ = 0;
    ++meals_;
    Log(Format("meal finished: hp %.0f/%.0f -> %.0f/%.0f", hpBefore_, maxHpBefore_, pm.hp(), pm.maxHp) +
        Format(", size %.4f -> %.4f", sizeBefore_, Controller()->transform().localScale().x));
    hunting_ = true;
    Enter(Phase::Hunt, now);
    return Vec2(0.f);
}

void PlayerBot::Mosquito(float now) {
    PlayerController& pc = *Controller();
    Transform& t = pc.transform();
    const Vec3 p = t.position();
    if (phase_ == Phase::Start) {
        PhysicsWorld* world = scene_.GetSystem<PhysicsWorld>();
        route_ = world ? PlanRound(*world, p) : std::vector<Vec3>{p};
        routeIndex_ = 0;
        lastPos_ = p;
        Log(Format("flies a round from (%.2f, %.2f, %.2f)", p.x, p.y, p.z));
        Enter(Phase::Fly, now);
    }
    if (phase_ == Phase::ToSkin) return ToSkin(now);
    if (phase_ == Phase::Suck) return Suck(now);
    if (phase_ == Phase::Escape) return Escape(now);
    if (phase_ == Phase::Evolve) return Evolve(now);
    if (phase_ == Phase::DriveOut) return DriveOut(now);
    if (phase_ != Phase::Fly) return;
    flown_ += glm::distance(p, lastPos_);
    lastPos_ = p;
    const Vec3 target = route_[routeIndex_];
    const Vec3 gap = target - p;
    if (glm::length(gap) < 0.15f) {
        Log(Format("reached waypoint %.0f at (%.2f, %.2f, %.2f)", static_cast<double>(routeIndex_ + 1), p.x,
                   p.y, p.z));
        if (++routeIndex_ == route_.size()) {
            Log(Format("flew %.1f m", flown_));
            Input::SetAxes(AxisSource::Script, Vec2(0.f));
            if (held_) Input::SetKey(static_cast<Key>(held_), false);
            held_ = 0;
            // A run given a time (a soak) roams from here; one played to its end goes feeding.
            Enter(keepPlaying_ ? Phase::Done : Phase::ToSkin, now);
            return;
        }
    }
    if (now - phaseStart_ > kPhaseTimeout * 2.f) {
        Log("gave up the round");
        Enter(Phase::Done, now);
        return;
    }
    FlyTowards(gap);
}

void PlayerBot::Roam(float now) {
    PlayerController* pc = Controller();
    PlayerManager* pm = PlayerManager::instance;
    auto release = [&] {
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        if (held_) Input::SetKey(static_cast<Key>(held_), false);
        held_ = 0;
    };
    // Dead, gone or held by the game: wait (the game may bring the creature back or end the round).
    if (!pc || !pm || pm->isDead() || !pc->isActiveAndEnabled()) return release();
    const auto random = [this] {  // xorshift32, 0..1
        roamRandom_ ^= roamRandom_ << 13;
        roamRandom_ ^= roamRandom_ >> 17;
        roamRandom_ ^= roamRandom_ << 5;
        return static_cast<float>(roamRandom_ >> 8) / static_cast<float>(1u << 24);
    };
    ++roamFrames_;
    Transform& t = pc->transform();
    const Vec3 p = t.position();

    // Flee from the humans it can see close by; otherwise wander, a new heading every few seconds.
    Vec3 away(0.f);
    for (GameObject* human : scene_.FindAllWithTag("Human")) {
        const Vec3 d = Flat(p - human->transform().position());
        const float distance = glm::length(d);
        if (distance < 2.5f) away += SafeNormalize(d) * (2.5f - distance);
    }
    const bool flee = glm::length(away) > 1e-3f;
    if (flee != fleeing_) {
        fleeing_ = flee;
        flights_ += flee;
    }
    if (flee) {
        roamHeading_ = SafeNormalize(away);
    } else if (now - roamChosen_ > 4.f) {
        roamChosen_ = now;
        const float a = random() * 2.f * kPi;
        roamHeading_ = Vec3(std::sin(a), 0.f, std::cos(a));
    }

    int want = 0;
    Vec2 axes(0.f);
    if (GameModeState::gameMode == GameMode::Mosquito) {
        // Camera-relative in flight; keep between knee and head height.
        if (Camera* cam = Camera::Main(scene_)) {
            const Vec3 forward = SafeNormalize(Flat(cam->transform().forward()));
            axes = Vec2(glm::dot(roamHeading_, cam->transform().right()), glm::dot(roamHeading_, forward));
        }
        if (p.y < 0.6f)
            want = static_cast<int>(Key::Space);
        else if (p.y > 1.8f)
            want = static_cast<int>(Key::LeftShift);
        else if (roamFrames_ % 240 < 60)
            want = static_cast<int>(flee ? Key::Space : Key::LeftShift);
    } else {
        axes = Towards(roamHeading_);
        // Eat whatever the head touches for a while, now and then; bite a human in reach; jump
        // sometimes; let go of walls and ceilings after a while so it gets back to the floor.
        if (roamFrames_ % 300 < 120) want = static_cast<int>(Key::E);
        if (!pressed_) {
            if (flee && roamFrames_ % 45 == 0)
                Press(static_cast<int>(Key::J));
            else if (roamFrames_ % 600 == 300)
                Press(static_cast<int>(Key::Space));
            else if (roamFrames_ % 900 == 450 && SurfaceName(t) != "floor")
                Press(static_cast<int>(Key::R));
        }
    }
    Input::SetAxes(AxisSource::Script, axes);
    if (want != held_) {
        if (held_) Input::SetKey(static_cast<Key>(held_), false);
        if (want) Input::SetKey(static_cast<Key>(want), true);
        held_ = want;
    }
}

std::string PlayerBot::Report() const {
    std::string out = "player bot:\n";
    for (const std::string& e : events_) out += "  " + e + "\n";
    std::string path;
    for (const std::string& s : surfaces_) path += (path.empty() ? "" : " -> ") + s;
    if (!path.empty()) out += "  surfaces: " + path + "\n";
    out += Format("  meals: %.0f\n", meals_);
    if (GameModeState::gameMode == GameMode::Cockroach) out += HuntersReport();
    if (GameModeState::gameMode == GameMode::Mosquito) out += FlightReport();
    if (phase_ == Phase::Roam)
        out += Format("  kept playing %.0f s: fled from humans %.0f times\n", roamFrames_ * kRoamFrame,
                      flights_);
    return out;
}

}  // namespace ph
