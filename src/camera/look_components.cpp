/*
 * Ties each behaviour type to the string content knows it by, so changing a string here breaks
 * content that uses the old one.
 */
#include "camera/look_components.h"

#include "camera/follow.h"
#include "camera/look_main_camera.h"
#include "camera/look_target.h"
#include "camera/look_target_by_tag.h"

namespace ph {

void RegisterLookComponents(TypeRegistry& registry) {
    registry.Add<LookTarget>("LookTarget");
    registry.Add<LookMainCamera>("LookMainCamera");
    registry.Add<Follow>("Follow");
    registry.Add<LookTargetByTag>("LookTargetByTag");
}

}  // namespace ph
