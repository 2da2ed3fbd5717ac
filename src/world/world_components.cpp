/*
 * Adds the world component types to the type registry, each under a string equal to its class
 * name. Content refers to a type by this string, so renaming one here breaks content that still
 * uses the old name.
 */
#include "world/world_components.h"

#include "world/contact_target_by_target.h"
#include "world/destructible_goods.h"
#include "world/dont_destroy_object.h"
#include "world/door.h"
#include "world/foods.h"
#include "world/foods_pack.h"
#include "world/textures_modfly_by_raycast_hit.h"
#include "world/toxic.h"

namespace ph {

void RegisterWorldComponents(TypeRegistry& registry) {
    registry.Add<ContactTargetByTarget>("ContactTargetByTarget");
    registry.Add<Door>("Door");
    registry.Add<DestructibleGoods>("DestructibleGoods");
    registry.Add<DontDestroyObject>("DontDestroyObject");
    registry.Add<Foods>("Foods");
    registry.Add<FoodsPack>("FoodsPack");
    registry.Add<Toxic>("Toxic");
    registry.Add<TexturesModflyByRaycastHit>("TexturesModflyByRaycastHit");
}

}  // namespace ph
