/*
 * Turns an object's transform and an authored size into the oriented box that names floor during a
 * navmesh bake.
 */
#include "platform/nav/nav_area_volume.h"

#include "platform/scene/transform.h"

namespace ph {

void NavAreaVolume::Describe(TypeBuilder<NavAreaVolume>& t) {
    t.Field("area", &NavAreaVolume::area).Field("size", &NavAreaVolume::size);
}

NavAreaBox NavAreaVolume::WorldBox() const {
    NavAreaBox box;
    box.center = transform().position();
    box.rotation = transform().rotation();
    // A mirrored object has a negative scale; edge lengths must stay positive.
    box.size = glm::abs(size * transform().lossyScale());
    box.area = area;
    return box;
}

}  // namespace ph
