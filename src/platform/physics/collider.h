#pragma once
// Base of every collider. A collider with no RigidBody on its object or an ancestor is static; a
// collider below a body is part of that body (colliders on child objects make a compound). The
// object's world scale applies to the shape. Enabling and disabling is the component's enabled flag.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <cstdint>
#include <vector>

namespace ph {

class PhysicsWorld;
class RigidBody;

// Axis-aligned box in world space.
struct Bounds {
    Vec3 min{0.f};
    Vec3 max{0.f};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    bool Contains(const Vec3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    void Encapsulate(const Vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

enum class ColliderKind { Box, Sphere, Capsule, Mesh };

// The shape's fields are read through const views and written through setters: the setters tell
// the physics world, so the colliders nobody changed cost its sync nothing.
class Collider : public Component {
public:
    const bool& isTrigger = isTrigger_;  // overlap volume: trigger events, no collision, ignored by raycasts
    const int& layer = layer_;           // 0..31, for the world's ignore matrix and query layer masks
    void SetTrigger(bool trigger);
    void SetLayer(int newLayer);

    virtual ColliderKind kind() const = 0;

    // The body this collider belongs to (own object or nearest ancestor), or null when static.
    RigidBody* attachedRigidBody() const;
    // World-space bounds of the shape as it stands now.
    virtual Bounds bounds() const = 0;
    // Whether a world point lies inside the solid shape (meshes are surfaces: never).
    virtual bool ContainsPoint(const Vec3& worldPoint) const = 0;
    // Appends the shape's surface as world-space triangles (boxes and meshes exact, spheres and
    // capsules coarse). Reads only fields and transforms, so it also works on unborn objects.
    virtual void AppendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;

    void OnEnable() override;
    void OnDisable() override;

    // The loader writes authored fields in place: it calls this for each one (see TypeBuilder).
    void FieldsChanged() { NoteChange(false); }

protected:
    template <class C>
    static void DescribeCommon(TypeBuilder<C>& t) {
        t.Field("isTrigger", static_cast<bool C::*>(&Collider::isTrigger_))
            .Field("layer", static_cast<int C::*>(&Collider::layer_));
    }
    // The setters' note to the world; movesShape: the shape's offset in its object changed.
    void NoteChange(bool movesShape);

    bool isTrigger_ = false;
    int layer_ = 0;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // set while registered
    int physicsId_ = 0;
};

}  // namespace ph
