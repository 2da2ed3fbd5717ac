#include "humans/human_character.h"

namespace ph {

void HumanCharacter::OnCreate() { _human.Init(gameObject()); }

void HumanCharacter::BeAttack(int attack) {
    if (_hp <= 0) return;
    _human.BeAttack(attack);
}

}  // namespace ph
