#pragma once
// A soft dark disc on the surface under an object, so a small creature or a person standing on
// something reads as standing on it. The frame's placement step (before drawing) looks for the
// surface below and calls Place; the renderer draws the disc where it was last placed. Nothing of
// it runs headless.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

namespace ph {

class BlobShadow : public Component {
public:
    // Authored, in the object's own units: they grow with its scale, as a creature does.
    float radius = 0.05f;    // of the disc on a surface right under the object
    float reach = 0.5f;      // how far below the object's origin the shadow has faded out
    float opacity = 0.5f;    // darkness right on the surface, 0..1
    bool alongBody = false;  // look along the object's own down (climbers), else straight down
    Vec3 offset{0.f};        // where the shadow is cast from, in the object's frame

    static void Describe(TypeBuilder<BlobShadow>& t);

    // The ray the placement casts: from the object, along its down or the world's, this far (metres;
    // the reach past the origin, plus the raise of the cast point).
    Vec3 castOrigin() const;
    Vec3 castDirection() const;
    float castReach() const;
    // The largest axis of the object's world scale.
    float worldScale() const;

    // On a surface at point with normal, distance metres along the ray: fades and widens with it.
    void Place(const Vec3& point, const Vec3& normal, float distance);
    // No surface within reach: nothing is drawn.
    void Clear() { placed_ = false; }

    bool placed() const { return placed_; }
    // Darkness of the disc as placed (0 when not placed).
    float strength() const { return placed_ ? strength_ : 0.f; }
    // The disc as a unit quad's model matrix: lying on the surface, its front facing away from it.
    const glm::mat4& discMatrix() const { return disc_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    // How far the cast point stands above the object's origin, along the cast.
    float raise() const;

    bool placed_ = false;
    float strength_ = 0.f;
    glm::mat4 disc_{1.f};
};

}  // namespace ph
