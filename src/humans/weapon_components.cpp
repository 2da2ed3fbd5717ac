/*
 * Binds HumanWeapon, Insecticide, Spray and Bag to the strings content uses, which must stay
 * unchanged while content refers to them.
 */
#include "humans/weapon_components.h"

#include "humans/bag.h"
#include "humans/human_weapon.h"
#include "humans/insecticide.h"
#include "humans/spray.h"

namespace ph {

void RegisterWeaponComponents(TypeRegistry& registry) {
    registry.Add<HumanWeapon>("HumanWeapon");
    registry.Add<Insecticide>("Insecticide");
    registry.Add<Spray>("Spray");
    registry.Add<Bag>("Bag");
}

}  // namespace ph
