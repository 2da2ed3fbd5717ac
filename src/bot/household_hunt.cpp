// The cockroach's hunt for the household: up to the ceiling above a bed, a wait for the night out
// of everyone's reach, the drop onto the sleeper and the bites that knock it out, one after another.
#include "bot/player_bot.h"
#include "core/game_manager.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "world/contact_target_by_target.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ph {
namespace {

constexpr int kPreyCount = 3;
// In bed order: the girl lies down first and the man last; all three sleep from midnight to 06:00.
const char* const kPreyNames[kPreyCount] = {"Girl", "Woman", "Man"};
const char* const kPreyBeds[kPreyCount] = {"House/Markers/GirlSleepPos", "House/Markers/WomanSleepPos",
                                           "House/Markers/ManSleepPos"};
// The floor beside each bed: the climb starts from the wall nearest to it, clear of the bed.
const char* const kBedSides[kPreyCount] = {"House/Markers/GirlBedPos", "House/Markers/WomanBedPos",
                                           "House/Markers/ManBedPos"};
// The tip a knock-out of each brings up.
const char* const kKnockOutTips[kPreyCount] = {"击倒一名人类", "你击倒了人类", "你击倒了人类"};
const char* const kPreyWords[kPreyCount] = {"the girl", "the woman", "the man"};
// The drop lands on the sleeper's legs, away from the swatting hand.
constexpr float kTowardsFeet = 0.45f;
// Whole house asleep: from the man's bedtime to the girl's getting up.
constexpr int kNightEnd = 6;
constexpr float kBiteMargin = 0.05f;  // seconds on top of the bite's cooldown

PlayerController* Controller() {
    PlayerManager* pm = PlayerManager::instance;
    return pm ? pm->GetComponent<PlayerController>() : nullptr;
}

std::string Format(const char* fmt, double a = 0, double b = 0, double c = 0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

Vec3 Flat(Vec3 v) {
    v.y = 0.f;
    return v;
}

std::string Clock() {
    const GameManager* game = GameManager::instance;
    if (!game) return "";
    char buf[48];
    std::snprintf(buf, sizeof buf, " (day %d %02d:%02d)", game->day, game->hour,
                  static_cast<int>(game->minute));
    return buf;
}

bool NightFallen() {
    const GameManager* game = GameManager::instance;
    return game && game->hour < kNightEnd;
}

}  // namespace

void PlayerBot::FloorRoute(const Vec3& from) {
    const NavMesh* mesh = SceneNavMesh(scene_);
    if (!mesh || route_.empty()) return;
    const Vec3 stop = route_.back();
    // The wall's foot lies a little off the mesh's edge; the start is the floor round the furniture
    // (its top is a mesh island of its own).
    Vec3 foot;
    if (!mesh->SamplePosition(stop, 1.f, "", &foot)) return;
    for (const float reach : {0.6f, 1.0f, 1.5f}) {
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * kPi / 4.f;
            Vec3 floor;
            NavPath path;
            const Vec3 probe(from.x + std::sin(a) * reach, 0.f, from.z + std::cos(a) * reach);
            if (!mesh->SamplePosition(probe, 0.3f, "", &floor) || floor.y > 0.1f ||
                !mesh->FindPath(floor, foot, &path))
                continue;
            route_.assign(path.corners.begin(), path.corners.end());
            route_.push_back(stop);
            routeIndex_ = 0;
            return;
        }
    }
}

const Transform* PlayerBot::PreyBed() const {
    if (prey_ >= kPreyCount) return nullptr;
    const GameObject* bed = scene_.FindByPath(kPreyBeds[prey_]);
    return bed ? &bed->transform() : nullptr;
}

bool PlayerBot::PreyAsleep() const {
    // Lying in bed shows: the sleeping model is the one drawn.
    const GameObject* prey = prey_ < kPreyCount ? scene_.Find(kPreyNames[prey_]) : nullptr;
    const Transform* lying = prey ? prey->transform().GetChild(1) : nullptr;
    return lying && lying->gameObject().activeSelf();
}

void PlayerBot::NoteTip(const std::string& tip, float now) {
    // The expert's blood shows only as its tip (the HUD counts the three ordinary kinds).
    // The expert's blood: counted already when the bot saw the unit come, or only now by its tip.
    if (tip == "获得特殊血液!") {
        if (expertTipsOwed_ > 0)
            --expertTipsOwed_;
        else
            ++expertUnits_;
    }
    if (tip == "这里没有皮肤") noSkinAt_ = now;
    if (!hunting_ || prey_ >= kPreyCount || phase_ != Phase::OnPrey || tip != kKnockOutTips[prey_]) return;
    Log(std::string("knocked out ") + kPreyWords[prey_] + Format(" after %.0f bites", bites_) + Clock());
    ++prey_;
    bites_ = 0;
    Enter(Phase::Hunt, now);
}

Vec2 PlayerBot::Hunt(float now) {
    const PlayerController& pc = *Controller();
    if (prey_ >= kPreyCount) {
        const GameManager* game = GameManager::instance;
        if (game && game->firstWin()) {
            const GameManager::Win& w = *game->firstWin();
            Log(Format("won on day %.0f at %02.0f:%02.0f", w.day, w.hour, static_cast<int>(w.minute)) +
                Format(", %.1f s into the game", w.time));
            Enter(Phase::Done, now);
        }
        return Vec2(0.f);
    }
    const Transform* bed = PreyBed();
    if (!bed) {
        Log(std::string("no bed for ") + kPreyWords[prey_]);
        Enter(Phase::Done, now);
        return Vec2(0.f);
    }
    aim_ = bed->position() - bed->forward() * kTowardsFeet;
    // Already on the bed (the parents share one): across it on foot.
    const Vec3 p = pc.transform().position();
    if (SurfaceName(pc.transform()) == "top of furniture" && glm::length(Flat(aim_ - p)) < 1.2f &&
        NightFallen() && PreyAsleep()) {
        Log(std::string("walks across the bed to ") + kPreyWords[prey_]);
        Enter(Phase::OnPrey, now);
        return Vec2(0.f);
    }
    const GameObject* side = scene_.FindByPath(kBedSides[prey_]);
    const Vec3 above = aim_;
    if (side) aim_ = side->transform().position();
    const bool wall = FindWall();
    aim_ = above;
    if (!wall) {
        Log("no wall in reach of the bed");
        Enter(Phase::Done, now);
        return Vec2(0.f);
    }
    // Off the humans' navmesh (on a table, a bed): down to a floor point beside it first.
    if (route_.size() == 1) FloorRoute(p);
    Log(std::string("climbs to the ceiling above ") + kPreyWords[prey_] + "'s bed" + Clock());
    Enter(p.y > 0.1f ? Phase::OffFurniture : Phase::ToWall, now);
    return Vec2(0.f);
}

Vec2 PlayerBot::OffFurniture(float now) {
    const PlayerController& pc = *Controller();
    const Vec3 p = pc.transform().position();
    if (pc.inGround && SurfaceName(pc.transform()) == "floor" && p.y < 0.05f) {
        Enter(Phase::ToWall, now);
        return Vec2(0.f);
    }
    // Walking off an edge only wraps round it: jump off, towards the floor it is headed for.
    if (pc.inGround && now - lastBite_ > 1.f) {
        Press(static_cast<int>(Key::Space));
        lastBite_ = now;
    }
    // Headed into a wall or the headboard: another way every few seconds.
    const float turn = std::floor((now - phaseStart_) / 3.f) * kPi / 4.f;
    const Vec3 way = Flat(route_.front() - p);
    return Towards(Vec3(way.x * std::cos(turn) + way.z * std::sin(turn), 0.f,
                        way.z * std::cos(turn) - way.x * std::sin(turn)));
}

Vec2 PlayerBot::ToPrey(float now) {
    const PlayerController& pc = *Controller();
    if (SurfaceName(pc.transform()) != "ceiling") {
        // Still turning over the corner: on up. Fallen to the floor: start again.
        if (pc.transform().position().y < 0.1f && pc.inGround) {
            Log("lost the ceiling: climbs again");
            Enter(Phase::Hunt, now);
            return Vec2(0.f);
        }
        return Towards(Vec3(0.f, 1.f, 0.f));
    }
    const Vec3 gap = Flat(aim_ - pc.transform().position());
    if (glm::length(gap) >= 0.08f) {
        settled_ = 0;
        return Towards(gap) * std::clamp(glm::length(gap) / 0.3f, 0.3f, 1.f);
    }
    // Out of reach up here; down only once the whole house sleeps.
    if (!NightFallen() || !PreyAsleep()) {
        if (settled_ == 0) Log(std::string("waits above ") + kPreyWords[prey_] + "'s bed" + Clock());
        settled_ = 1;
        return Vec2(0.f);
    }
    if (++settled_ > 20) {
        Log(std::string("drops onto ") + kPreyWords[prey_] + Clock());
        Press(static_cast<int>(Key::R));
        Enter(Phase::Drop, now);
    }
    return Vec2(0.f);
}

Vec2 PlayerBot::OnPrey(float now) {
    const PlayerController& pc = *Controller();
    PlayerManager& pm = *PlayerManager::instance;
    const Vec3 p = pc.transform().position();
    if (p.y < 0.2f || !PreyAsleep() || !NightFallen()) {
        Log(p.y < 0.2f ? "fell off the bed: climbs again" : "the night is over: back up to wait");
        Enter(Phase::Hunt, now);
        return Vec2(0.f);
    }
    GameObject* look = pm.contactTargetInstance ? pm.contactTargetInstance->lookObject.get() : nullptr;
    const GameObject* prey = scene_.Find(kPreyNames[prey_]);
    if (look && prey && &look->root() == prey) {
        // Standing still on it: a bite each time the last one has cooled down.
        if (now - lastBite_ >= pm.attackTime + kBiteMargin) {
            if (bites_ == 0) Log(std::string("bites ") + kPreyWords[prey_] + Clock());
            Press(static_cast<int>(Key::J));
            lastBite_ = now;
            ++bites_;
        }
        return Vec2(0.f);
    }
    // Not touching it yet: towards its middle, slowly (a sleeper's hips lie where its bed marker is).
    const Transform* bed = PreyBed();
    const Vec3 gap = Flat((bed ? bed->position() : aim_) - p);
    return Towards(gap) * 0.5f;
}

}  // namespace ph
