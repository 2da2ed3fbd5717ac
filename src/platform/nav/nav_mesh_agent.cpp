/*
 * Moves an object along a route over the scene's shared navmesh and turns it to face the way it
 * walks. SetDestination plans the whole route at once, and each tick then spends one frame's
 * distance on it. The position is held twice, as a mesh location and as the object's transform,
 * which sits baseOffset higher. Sync reconciles the two and has to run before any planning or
 * stepping, because it also picks up a replaced mesh. Corners, the next corner index and the
 * remaining distance change together, and an empty corner list means there is no path.
 */
#include "platform/nav/nav_mesh_agent.h"

#include "platform/nav/nav_mesh_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

namespace ph {

namespace {
// A transform further than this from where the agent last put it was moved by someone else.
constexpr float kMovedTolerance = 1e-4f;
// Asking for a destination this close to the current one keeps the current path.
constexpr float kSameTargetTolerance = 1e-4f;
}  // namespace

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height);
}

// Returns true when callers must not rely on the old location. Losing the mesh reports true once,
// then false while there is still none.
bool NavMeshAgent::Sync() {
    Scene* s = scene();
    const NavMeshSystem* system = s ? s->GetSystem<NavMeshSystem>() : nullptr;
    const std::shared_ptr<NavMesh> current = system ? system->sharedNavMesh() : nullptr;
    if (!current) {
        const bool had = mesh_ != nullptr;
        mesh_.reset();
        onMesh_ = false;
        return had;
    }
    const Vec3 pos = transform().position();
    const bool moved = !written_ || glm::distance(pos, writtenPosition_) > kMovedTolerance;
    // An agent off the mesh never leaves here, so it searches again on each call.
    if (current == mesh_ && onMesh_ && !moved) return false;
    mesh_ = current;
    written_ = true;
    writtenPosition_ = pos;
    NavLocation at;
    onMesh_ = mesh_->Locate(pos - Vec3(0.f, baseOffset, 0.f), &at);
    if (onMesh_) location_ = at;
    return true;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!isActiveAndEnabled() || !IsFinite(target)) return false;
    const bool relocated = Sync();
    // The target is stored even on refusal, so destination() reports the requested point.
    if (!onMesh_) {
        ClearPath();
        hasTarget_ = true;
        target_ = destination_ = target;
        status_ = NavPathStatus::Invalid;
        return false;
    }
    // Callers re-send the same point every frame; that must not restart anything.
    if (!relocated && hasTarget_ && status_ == NavPathStatus::Complete &&
        glm::distance(target, target_) <= kSameTargetTolerance)
        return true;
    hasTarget_ = true;
    target_ = target;
    return Replan();
}

// Needs a valid mesh_ and location_. It can arrive at once when the end is already close enough,
// which leaves no corners although it returns true.
bool NavMeshAgent::Replan() {
    NavPath path;
    if (!mesh_->FindPath(location_.point, target_, &path)) {
        ClearPath();
        status_ = path.status;
        destination_ = target_;
        return false;
    }
    corners_ = std::move(path.corners);
    corners_.front() = location_.point;
    // Corner 0 is where the agent stands, so walking starts at corner 1.
    nextCorner_ = 1;
    status_ = NavPathStatus::Complete;
    destination_ = corners_.back();
    remaining_ = RemainingFrom(location_.point);
    if (nextCorner_ >= corners_.size() || remaining_ <= stoppingDistance) Arrive();
    return true;
}

Vec3 NavMeshAgent::destination() const {
    if (hasTarget_) return destination_;
    return onMesh_ ? location_.point : transform().position();
}

std::vector<Vec3> NavMeshAgent::pathCorners() const {
    std::vector<Vec3> out;
    if (corners_.empty()) return out;
    out.push_back(location_.point);
    out.insert(out.end(), corners_.begin() + static_cast<std::ptrdiff_t>(nextCorner_), corners_.end());
    return out;
}

// The position is for the object's origin, so baseOffset comes off for the lookup and
// WritePosition adds it back.
bool NavMeshAgent::Warp(const Vec3& position) {
    Sync();
    NavLocation at;
    if (!mesh_ || !IsFinite(position) || !mesh_->Locate(position - Vec3(0.f, baseOffset, 0.f), &at))
        return false;
    location_ = at;
    onMesh_ = true;
    ResetPath();
    WritePosition();
    return true;
}

void NavMeshAgent::ResetPath() {
    ClearPath();
    hasTarget_ = false;
    status_ = NavPathStatus::Invalid;
}

// Forces the next Sync to read the transform afresh.
void NavMeshAgent::OnEnable() { written_ = false; }

void NavMeshAgent::OnDisable() {
    ResetPath();
    velocity_ = Vec3(0.f);
    written_ = false;
}

// Velocity is zeroed first so that a tick without a step reports no movement.
void NavMeshAgent::OnTick() {
    velocity_ = Vec3(0.f);
    if (Sync()) {
        if (!onMesh_) {
            ClearPath();
            status_ = NavPathStatus::Invalid;
        } else if (hasPath()) {
            Replan();  // moved from outside, or a new mesh: plan again from where we stand
        }
    }
    // Tested after Replan, which may have emptied the corners.
    if (!onMesh_ || isStopped || corners_.empty()) {
        currentSpeed_ = 0.f;
        return;
    }
    const float dt = Time::deltaTime();
    if (dt > 0.f) Step(dt);
}

// Needs dt above zero, since velocity divides by it.
void NavMeshAgent::Step(float dt) {
    const float top = std::max(0.f, speed);
    if (acceleration > 0.f) {
        // Speed up, and brake so that the end is reached with no overshoot.
        const float braking = std::sqrt(2.f * acceleration * remaining_);
        currentSpeed_ = std::min({top, currentSpeed_ + acceleration * dt, braking});
    } else {
        currentSpeed_ = top;
    }

    const Vec3 from = location_.point;
    Vec3 pos = from;
    float step = currentSpeed_ * dt;
    // Distance left over at a corner carries on to the next: with a step of 0.25 and a corner 0.1
    // away, 0.15 goes into the following leg. The division is safe from zero because d exceeds a
    // positive step there.
    while (step > 0.f && nextCorner_ < corners_.size()) {
        const Vec3 corner = corners_[nextCorner_];
        const float d = glm::distance(pos, corner);
        if (d <= step) {
            pos = corner;
            step -= d;
            ++nextCorner_;
        } else {
            pos += (corner - pos) * (step / d);
            step = 0.f;
        }
    }
    // Taken before Arrive clears the corners; past the last corner, this frame's movement gives
    // the direction.
    const Vec3 heading = nextCorner_ < corners_.size() ? corners_[nextCorner_] - pos : pos - from;

    // The corners are on the surface, the straight line between them may not be (a ramp):
    // follow the polygons for the height.
    NavLocation moved;
    if (mesh_->MoveAlongSurface(location_, pos, &moved)) {
        location_.polygon = moved.polygon;
        location_.point = Vec3(pos.x, moved.point.y, pos.z);
    } else {
        location_.point = pos;
    }
    velocity_ = (location_.point - from) / dt;
    remaining_ = RemainingFrom(location_.point);

    if (nextCorner_ >= corners_.size() || (stoppingDistance > 0.f && remaining_ <= stoppingDistance)) {
        Arrive();
    } else {
        WritePosition();
    }
    FaceTowards(heading, dt);
}

// Snaps to the last corner only if it was reached or no stopping distance is set; otherwise the
// agent rests where it is. A stopped agent drops its path without being moved.
void NavMeshAgent::Arrive() {
    if (!isStopped) {
        if (nextCorner_ >= corners_.size() || stoppingDistance <= 0.f) location_.point = corners_.back();
        WritePosition();
    }
    ClearPath();
    velocity_ = Vec3(0.f);
}

void NavMeshAgent::ClearPath() {
    corners_.clear();
    nextCorner_ = 0;
    remaining_ = 0.f;
    currentSpeed_ = 0.f;
}

void NavMeshAgent::WritePosition() {
    transform().SetPosition(location_.point + Vec3(0.f, baseOffset, 0.f));
    // Read back from the transform, so a rounding difference in what it stores is not mistaken for
    // an outside move.
    writtenPosition_ = transform().position();
    written_ = true;
}

// Sets a pure yaw about the Y axis, so any pitch or roll is lost once it turns.
void NavMeshAgent::FaceTowards(const Vec3& direction, float dt) {
    if (angularSpeed <= 0.f) return;
    const Vec2 flat(direction.x, direction.z);
    if (glm::length(flat) < 1e-4f) return;
    const float want = std::atan2(flat.x, flat.y) * kRad2Deg;
    const Vec3 fwd = transform().forward();
    const float have = (std::abs(fwd.x) + std::abs(fwd.z) > 1e-4f) ? std::atan2(fwd.x, fwd.z) * kRad2Deg
                                                                   : transform().eulerAngles().y;
    // Wraps the difference to the shorter way round: want 170 and have -170 give 880, then 160,
    // then -20, not 340.
    float delta = std::fmod(want - have + 540.f, 360.f) - 180.f;
    const float maxTurn = angularSpeed * dt;
    delta = std::clamp(delta, -maxTurn, maxTurn);
    transform().SetRotation(AngleAxis(have + delta, Vec3(0.f, 1.f, 0.f)));
    writtenPosition_ = transform().position();
}

// Sums the leg to the next corner and the legs after it, so corners already passed do not count.
float NavMeshAgent::RemainingFrom(const Vec3& point) const {
    if (nextCorner_ >= corners_.size()) return 0.f;
    float total = glm::distance(point, corners_[nextCorner_]);
    for (size_t i = nextCorner_ + 1; i < corners_.size(); ++i)
        total += glm::distance(corners_[i - 1], corners_[i]);
    return total;
}

}  // namespace ph
