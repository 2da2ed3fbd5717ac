#pragma once
// Keeps the camera out of walls: a ray from the player towards where the camera should be; when
// something is in between, the camera moves onto that surface (a little short of it, so its near
// plane does not cut into it), otherwise back to where it belongs.
//
// "Where it belongs" is the free-look rig's placement when the rig sits on the same object (the
// collider then places the rig itself, in its own late tick, so the two never fight), or else the
// authored local position taken at start. Moving in is immediate, so no frame ever looks from inside
// a wall; moving out eases at easeOut per second, so a table leg sliding past does not make the view
// jump back and forth. A fan of rays around the line starts the move a little before a wall edge
// covers the line itself.

#include "platform/physics/raycast_hit.h"
#include "platform/render/free_look_rig.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <optional>
#include <vector>

namespace ph {

class CameraCollider : public Component {
public:
    // Authored.
    Ref<Transform> player;      // where the occlusion ray starts
    float playerLift = 0.02f;   // m along the player's up: the ray starts above its back, clear of the lens
    float clearance = 0.03f;    // m kept between the camera and a surface (the near plane is 0.01 m)
    float minDistance = 0.04f;  // m: never closer to the player than this
    float easeOut = 3.f;        // 1/s back out once the way is clear

    RaycastHit hit;      // the last hit
    Vec3 lastPos{0.f};   // the authored local position, taken at start
    float maxDis = 0.f;  // distance from the player to where the camera belongs (kept current)

    static void Describe(TypeBuilder<CameraCollider>& t);

    void OnStart() override;
    void OnLateTick() override;
    // The distance the camera keeps from the player now (after the step).
    float distance() const { return distance_; }

private:
    // Nearest obstruction between from and to (excluding the player), as a distance along from->to.
    // With beat >= 0 the question is only whether the room left, max(0, along - clearance), beats
    // it: the first hit that says no ends the search, and along is then that hit's.
    bool Obstruction(const Vec3& from, const Vec3& to, float* along, float beat = -1.f);
    bool InsideSolid(const Vec3& at) const;

    Ref<FreeLookRig> rig_;
    float distance_ = -1.f;
    std::vector<std::optional<RaycastHit>> fanHits_;  // kept: the rays run every frame
};

}  // namespace ph
