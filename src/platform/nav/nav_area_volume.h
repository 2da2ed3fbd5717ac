#pragma once
// Marks the walkable surface inside a box as a named navigation area when the scene is baked.
// The box is the object's transform (position, rotation, scale) times the authored size; it must
// enclose the floor it claims.

#include "platform/nav/nav_mesh.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"

#include <string>

namespace ph {

class NavAreaVolume : public Component {
public:
    // Authored.
    std::string area = "Walkable";  // one of the names NavAreaIndex knows
    Vec3 size{1.f};                 // edge lengths in the object's own frame, metres

    static void Describe(TypeBuilder<NavAreaVolume>& t);

    // The volume in world space.
    NavAreaBox WorldBox() const;
};

}  // namespace ph
