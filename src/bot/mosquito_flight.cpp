// The mosquito bot's flight: a stick and fly keys that take it to a point and stop there, and the
// way through the house along the floor's path raised to flight height. The mosquito keeps its speed
// for about a second after the stick is let go and its climb lags the fly keys as much, so both are
// flown against its own speed, not against the distance alone.
#include "bot/player_bot.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "world/door.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ph {
namespace {

constexpr float kFlightHeight = 1.f;    // over tables and beds, under the door lintels
constexpr float kTurnClearance = 0.3f;  // m from a corner of the path
constexpr float kReplanEvery = 20.f;    // s: a path that has not brought it there is planned again
constexpr float kApproachRate = 1.2f;   // 1/s: the speed wanted per metre still to go
constexpr float kStickGain = 2.f;       // stick per (m/s) short of the wanted speed, per top speed
constexpr float kClimbGain = 1.5f;
constexpr float kFlyDeadband = 0.06f;  // of the fly input, before a key is pressed or let go
constexpr float kStuckAfter = 3.f;     // s without getting closer to the next corner
constexpr float kBackOff = 1.2f;       // s of backing off and climbing once stuck

Vec3 Flat(Vec3 v) {
    v.y = 0.f;
    return v;
}

// The door a hit belongs to (its leaf is a child of the door's object), or null.
const Door* DoorOf(const GameObject* object) {
    for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        if (const Door* door = t->gameObject().GetComponent<Door>()) return door;
    return nullptr;
}

}  // namespace

PlayerBot::FlightCommand PlayerBot::FlightControl(const Vec3& gap, const Vec3& velocity,
                                                  const Vec3& goalVelocity, float fly, float topSpeed,
                                                  float topClimb, const Vec3& viewForward,
                                                  const Vec3& viewRight) {
    FlightCommand out;
    // Along the floor: the speed that can still be braked away before the point, plus the point's
    // own; the stick holds that speed against the drag and makes up the difference.
    const Vec3 flat = Flat(gap);
    const float distance = glm::length(flat);
    const Vec3 want = SafeNormalize(flat) * std::min(topSpeed, distance * kApproachRate) + Flat(goalVelocity);
    Vec3 push(0.f);
    if (topSpeed > 0.f) push = (want + (want - Flat(velocity)) * kStickGain) / topSpeed;
    if (glm::length(push) > 1.f) push = glm::normalize(push);
    const Vec3 forward = SafeNormalize(Flat(viewForward)), right = SafeNormalize(Flat(viewRight));
    out.axes = Vec2(glm::dot(push, right), glm::dot(push, forward));
    // Up and down: the fly input that holds the wanted climb; a key moves it, none lets it fade.
    if (topClimb > 0.f) {
        const float climb = std::clamp(gap.y * kApproachRate, -topClimb, topClimb) + goalVelocity.y;
        const float flyWant = std::clamp((climb + (climb - velocity.y) * kClimbGain) / topClimb, -1.f, 1.f);
        out.climb = fly < flyWant - kFlyDeadband ? 1 : fly > flyWant + kFlyDeadband ? -1 : 0;
    }
    return out;
}

void PlayerBot::FlyTowards(const Vec3& gap, const Vec3& goalVelocity) {
    PlayerController* pc = PlayerController::instance;
    Camera* cam = Camera::Main(scene_);
    if (!pc || !cam) return;
    const RigidBody* body = pc->playerRigidbody.get();
    const Vec3 velocity = body ? body->velocity() : Vec3(0.f);
    // Velocity added per fixed step against the step's share of drag: the speed it settles at.
    const float dt = Time::fixedDeltaTime();
    const float settle = dt > 0.f ? (1.f - dt) / dt : 0.f;
    const FlightCommand c =
        FlightControl(gap, velocity, goalVelocity, pc->fly, pc->forwardSpeed * settle, pc->flySpeed * settle,
                      cam->transform().forward(), cam->transform().right());
    Input::SetAxes(AxisSource::Script, c.axes);
    const int want = c.climb > 0   ? static_cast<int>(Key::Space)
                     : c.climb < 0 ? static_cast<int>(Key::LeftShift)
                                   : 0;
    if (want != held_) {
        if (held_) Input::SetKey(static_cast<Key>(held_), false);
        if (want) Input::SetKey(static_cast<Key>(want), true);
        held_ = want;
    }
}

bool PlayerBot::PlanFlight(const Vec3& p, const Vec3& goal) {
    routeIndex_ = 0;
    return PlanRoute(p, goal, &route_);
}

bool PlayerBot::PlanRoute(const Vec3& p, const Vec3& goal, std::vector<Vec3>* route) const {
    route->clear();
    const NavMesh* mesh = SceneNavMesh(scene_);
    PhysicsWorld* world = scene_.GetSystem<PhysicsWorld>();
    if (!mesh || !world) return false;
    // Open air between two points, apart from the mosquito itself and the humans (what it flies to).
    const auto open = [&](const Vec3& a, const Vec3& b) {
        if (glm::distance(a, b) < 1e-3f) return true;
        for (const RaycastHit& hit : world->RaycastAll(a, b - a, glm::distance(a, b))) {
            const GameObject& root = hit.object->root();
            if (!root.CompareTag("Player") && !hit.object->CompareTag("Human")) return false;
        }
        return true;
    };
    // The floor under the mosquito, on its side of the wall: the nearest point of the mesh may lie
    // in the next room when it hangs against a wall.
    Vec3 from;
    bool start = false;
    for (const float r : {0.3f, 0.6f, 1.f, 1.5f}) {
        if (!mesh->SamplePosition(Flat(p), r, "", &from)) continue;
        if (open(p, Vec3(from.x, p.y, from.z))) {
            start = true;
            break;
        }
    }
    if (!start) return false;
    // The floor beside the goal from which it is in open view: a head on a pillow lies over a bed,
    // whose top is a patch of mesh of its own that no path reaches.
    const Vec3 over = goal + Vec3(0.f, 0.15f, 0.f);
    float best = 1e9f;
    NavPath bestPath;
    for (const float ring : {0.f, 0.5f, 0.9f, 1.3f}) {
        for (int i = 0; i < (ring > 0.f ? 8 : 1); ++i) {
            const float a = static_cast<float>(i) * kPi / 4.f;
            const Vec3 probe = Flat(goal) + Vec3(std::sin(a), 0.f, std::cos(a)) * ring;
            Vec3 to;
            NavPath path;
            if (!mesh->SamplePosition(probe, 0.4f, "", &to) || std::abs(to.y - from.y) > 0.3f) continue;
            const Vec3 end(to.x, std::max(kFlightHeight, over.y), to.z);
            if (!open(end, over) || !mesh->FindPath(from, to, &path)) continue;
            const float length = path.Length() + glm::distance(end, over);
            if (length < best) {
                best = length;
                bestPath = path;
            }
        }
        if (best < 1e9f) break;
    }
    if (best >= 1e9f) return false;
    for (size_t i = 1; i < bestPath.corners.size(); ++i)
        route->push_back(Vec3(bestPath.corners[i].x, kFlightHeight, bestPath.corners[i].z));
    // The path hugs the door jambs it turns round; the mosquito is wider than the path's agent:
    // each turn is taken a little out from its corner, away from what it turns round.
    const std::vector<Vec3>& r = *route;
    std::vector<Vec3> wide = r;
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        const Vec3 a = i == 0 ? Vec3(p.x, kFlightHeight, p.z) : r[i - 1];
        const Vec3 in = SafeNormalize(Flat(r[i] - a)), out = SafeNormalize(Flat(r[i + 1] - r[i]));
        wide[i] = r[i] + SafeNormalize(in - out) * kTurnClearance;
    }
    *route = wide;
    return true;
}

bool PlayerBot::ClosedDoorOn(const Vec3& from, const std::vector<Vec3>& route) const {
    PhysicsWorld* world = scene_.GetSystem<PhysicsWorld>();
    if (!world) return false;
    Vec3 a = from;
    for (const Vec3& b : route) {
        for (const RaycastHit& hit : world->RaycastAll(a, b - a, glm::distance(a, b))) {
            if (hit.object->root().CompareTag("Player")) continue;
            if (DoorOf(hit.object)) return true;
            break;
        }
        a = b;
    }
    return false;
}

bool PlayerBot::BehindClosedDoor(GameObject& human, const Vec3& from, const Vec3& at) {
    const float now = Time::time();
    for (DoorCheck& c : doorChecks_)
        if (c.human.get() == &human && now - c.at < 1.f) return c.closed;
    std::vector<Vec3> route;
    const bool closed = PlanRoute(from, at, &route) && ClosedDoorOn(from, route);
    std::erase_if(doorChecks_, [&](const DoorCheck& c) { return !c.human || c.human.get() == &human; });
    doorChecks_.push_back({human.ref(), now, closed});
    return closed;
}

bool PlayerBot::FlyVia(const Vec3& goal, float now) {
    const Vec3 p = PlayerController::instance->transform().position();
    if (glm::distance(Flat(routeGoal_), Flat(goal)) > 1.f || now - routePlanned_ > kReplanEvery) {
        routeGoal_ = goal;
        routePlanned_ = now;
        PlanFlight(p, goal);
        progressAt_ = now;
        progressBest_ = 1e9f;
    }
    // Stuck against something (a jamb, a lamp, furniture): back off and climb a little, then plan
    // the way afresh from where it got to.
    if (now < backOffUntil_) {
        FlyTowards(backOffAim_ - p);
        return false;
    }
    while (routeIndex_ < route_.size() && glm::length(Flat(route_[routeIndex_] - p)) < 0.15f) {
        ++routeIndex_;
        progressAt_ = now;
        progressBest_ = 1e9f;
    }
    doorClosed_ = false;
    // The last corner lies beside the goal: from within a metre of it the way is open.
    if (routeIndex_ >= route_.size() || glm::length(Flat(goal - p)) < 1.f) return true;
    const Vec3 corner = route_[routeIndex_];
    const float distance = glm::distance(corner, p);
    if (distance < progressBest_ - 0.05f) {
        progressBest_ = distance;
        progressAt_ = now;
    }
    // A closed door ahead: wait before it, up under the lintel, for a human to open it.
    if (PhysicsWorld* world = scene_.GetSystem<PhysicsWorld>()) {
        const RaycastHit* hit = nullptr;
        const std::vector<RaycastHit> hits = world->RaycastAll(p, corner - p, distance);
        for (const RaycastHit& h : hits)
            if (!h.object->root().CompareTag("Player")) {
                hit = &h;
                break;
            }
        if (hit && DoorOf(hit->object)) {
            doorClosed_ = true;
            doorWaited_ += Time::deltaTime();
            progressAt_ = now;
            const Vec3 wait = hit->point + SafeNormalize(Flat(p - hit->point)) * 0.5f;
            FlyTowards(Vec3(wait.x, 1.9f, wait.z) - p);
            return false;
        }
    }
    if (now - progressAt_ > kStuckAfter) {
        ++stuck_;
        backOffUntil_ = now + kBackOff;
        backOffAim_ = p - SafeNormalize(Flat(corner - p)) * 0.4f + Vec3(0.f, 0.3f, 0.f);
        routePlanned_ = -100.f;
        progressAt_ = now + kBackOff;
        FlyTowards(backOffAim_ - p);
        return false;
    }
    FlyTowards(corner - p);
    return false;
}

std::string PlayerBot::FlightReport() const {
    const auto in = [this](Phase phase) { return spentIn_[static_cast<size_t>(phase)]; };
    if (in(Phase::ToSkin) <= 0.f && units_ == 0) return "";  // it never went feeding (a soak roams)
    char buf[512];
    std::snprintf(
        buf, sizeof buf,
        "  time: %.0f s to heads (%.0f s of it before closed doors, %.0f s with no blood wanted), "
        "%.0f s sucking, %.0f s escaping, %.0f s at the panel, %.0f s driving out\n"
        "  %d units; %d approaches timed out, %d heads out of touch, %d times stuck, %d times shaken "
        "off\n",
        in(Phase::ToSkin), doorWaited_, idle_, in(Phase::Suck), in(Phase::Escape), in(Phase::Evolve),
        in(Phase::DriveOut), units_, notLanded_, unreached_, stuck_, shaken_);
    return buf;
}

}  // namespace ph
