#include "humans/human_weapon.h"

#include "platform/physics/collider.h"
#include "world/i_destructible_objects.h"

namespace ph {

void HumanWeapon::Describe(TypeBuilder<HumanWeapon>& t) {
    t.Field("attack", &HumanWeapon::attack).Field("use", &HumanWeapon::_use);
}

void HumanWeapon::OnTriggerEnter(Collider& other) {
    if (!_use || !other.gameObject().CompareTag("Player")) return;
    // The player's colliders sit on parts of its body; the vitals live on the body's root, so
    // look from the touched part upwards.
    if (auto* victim = other.gameObject().GetComponentInParent<IDestructibleObjects>())
        victim->BeAttack(attack);
}

}  // namespace ph
