#pragma once
// A hit volume: the trigger collider on this object hurts the player once each time the player's
// collider enters it while the weapon is in use. Staying inside is one hit; leaving and coming
// back is another. A hidden weapon gets no trigger events, so it cannot hit either.

#include "humans/i_human_weapon.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class HumanWeapon : public Component, public IHumanWeapon {
public:
    int attack = 1;  // damage per hit; authored per weapon

    static void Describe(TypeBuilder<HumanWeapon>& t);

    bool use() const override { return _use; }
    void SetUse(bool value) override { _use = value; }

    void OnTriggerEnter(Collider& other) override;

private:
    bool _use = false;
};

}  // namespace ph
