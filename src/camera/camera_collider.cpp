#include "camera/camera_collider.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/time.h"

#include <algorithm>

namespace ph {
namespace {

// Half the diagonal of the near plane at 0.01 m and a 60 degree view, with room to spare.
constexpr float kNearRadius = 0.015f;

bool IsPlayers(GameObject& object, Transform* player) {
    return player && &object.root() == &player->root().gameObject();
}

// The skip for rays from the player: its root found once, not once a collider the rays meet.
RaySkip SkipPlayer(Transform* player) {
    GameObject* root = player ? &player->root().gameObject() : nullptr;
    return [root](const Collider& c) { return root && &c.gameObject().root() == root; };
}

}  // namespace

void CameraCollider::Describe(TypeBuilder<CameraCollider>& t) {
    t.Field("player", &CameraCollider::player)
        .Field("playerLift", &CameraCollider::playerLift)
        .Field("clearance", &CameraCollider::clearance)
        .Field("minDistance", &CameraCollider::minDistance)
        .Field("easeOut", &CameraCollider::easeOut);
}

void CameraCollider::OnStart() {
    lastPos = transform().localPosition();
    if (player) maxDis = glm::distance(transform().position(), player->position());
    if (FreeLookRig* rig = GetComponent<FreeLookRig>()) {
        rig->driven = true;
        rig_ = rig->RefTo(rig);
    }
}

bool CameraCollider::Obstruction(const Vec3& from, const Vec3& to, float* along, float beat) {
    PhysicsWorld* world = scene()->GetSystem<PhysicsWorld>();
    if (!world) return false;
    const Vec3 line = to - from;
    const float length = glm::length(line);
    if (length < 1e-5f) return false;
    const Vec3 dir = line / length;
    // The line itself and four rays to the corners of a small square around its far end.
    const Vec3 side = SafeNormalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
    const Vec3 lift = glm::cross(side, dir);
    const std::vector<Vec3> ends = {to, to + side * kNearRadius, to - side * kNearRadius,
                                    to + lift * kNearRadius, to - lift * kNearRadius};
    bool any = false;
    float best = length;
    const RaySkip skip = SkipPlayer(player.get());
    RayFanStop stop;
    if (beat >= 0.f) {
        const float clear = clearance;
        stop = [from, dir, clear, beat](const RaycastHit& h) {
            return std::max(0.f, glm::dot(h.point - from, dir) - clear) <= beat;
        };
    }
    world->RaycastFirstFan(from, ends, skip, fanHits_, kDefaultRaycastLayers, stop);
    for (const std::optional<RaycastHit>& found : fanHits_) {
        if (!found) continue;
        const RaycastHit& h = *found;
        const float d = glm::dot(h.point - from, dir);
        if (d < best) {
            best = d;
            hit = h;
        }
        any = true;
    }
    *along = best;
    return any;
}

bool CameraCollider::InsideSolid(const Vec3& at) const {
    PhysicsWorld* world = scene()->GetSystem<PhysicsWorld>();
    if (!world) return false;
    for (Collider* c : world->OverlapSphere(at, kNearRadius, kAllLayers, false))
        if (!IsPlayers(c->gameObject(), player.get())) return true;
    return false;
}

void CameraCollider::OnLateTick() {
    Transform* p = player.get();
    if (!p) return;
    FreeLookRig* rig = rig_.get();
    if (rig)
        rig->UpdateRig();
    else
        transform().SetLocalPosition(lastPos);
    const Vec3 up = SafeNormalize(p->up());
    // Under something low (a shelf board, a sofa) the line starts in the gap, not inside the board.
    float lift = playerLift;
    if (PhysicsWorld* world = scene()->GetSystem<PhysicsWorld>()) {
        RaycastHit h;
        if (world->RaycastFirst(p->position() + up * 0.001f, up, playerLift, SkipPlayer(p), &h))
            lift = std::min(lift, h.distance * 0.5f);
    }
    const Vec3 from = p->position() + up * lift;
    const Vec3 wanted = transform().position();
    const float full = glm::distance(from, wanted);
    maxDis = full;
    if (full < 1e-5f) return;
    Vec3 dir = (wanted - from) / full;

    float free = full;
    if (Obstruction(from, wanted, &free)) free = std::max(0.f, free - clearance);
    bool swung = false;
    if (free < minDistance) {
        // Pressed against something that stands between it and the camera (a creature on a door, a
        // view swung into the wall it climbs): no room on that line, so look from further out of
        // the surface it stands on instead, as far round as it takes.
        for (float k : {0.5f, 1.f, 2.f, 4.f, 1e3f}) {
            const Vec3 d = SafeNormalize(dir + up * k);
            // Only a way with more room than the best so far matters: a fan that one near hit
            // rules out is not cast to the end.
            float f = full;
            if (Obstruction(from, from + d * full, &f, free)) f = std::max(0.f, f - clearance);
            if (f > free) {
                free = f;
                dir = d;
                swung = true;
            }
            if (free >= minDistance) break;
        }
    }
    if (swung || distance_ < 0.f || free < distance_) {
        distance_ = free;  // in at once: never a frame from inside the wall
    } else {
        distance_ += (free - distance_) * Clamp01(easeOut * Time::deltaTime());
    }
    // Beside a surface the line misses (running along a wall), pull in until the lens is clear.
    for (int i = 0; i < 8 && distance_ > minDistance && InsideSolid(from + dir * distance_); ++i)
        distance_ = std::max(minDistance, distance_ * 0.75f);
    if (distance_ >= full - 1e-5f && !swung && !rig) return;  // at its place already
    const Vec3 at = from + dir * distance_;
    if (!swung) {
        transform().SetPosition(at);
        return;
    }
    const Vec3 look = p->position() - at;
    const Vec3 hint =
        std::abs(glm::dot(SafeNormalize(look), Vec3(0, 1, 0))) < 0.97f ? Vec3(0, 1, 0) : p->forward();
    if (glm::length(look) > 1e-5f)
        transform().SetPositionAndRotation(at, LookRotation(look, hint));
    else
        transform().SetPosition(at);
}

}  // namespace ph
