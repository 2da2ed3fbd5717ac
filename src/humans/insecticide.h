#pragma once
// A spray can. While in use it fires a puff (`sprayPre`) from its spout every `attackTime`
// seconds, with a hiss: the puff flies along the spout's forward axis, hurts the player on
// contact whatever the can does afterwards, and is destroyed `desTime` seconds after it left.

#include "humans/i_human_weapon.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class Insecticide : public Component, public IHumanWeapon {
public:
    TemplateRef sprayPre;     // the puff: a rigid body, a trigger collider, an IHumanWeapon, a Spray
    Ref<Transform> spoutPos;  // puffs start at its pose and fly along its forward axis
    float spraySpeed = 1.f;   // m/s given to each puff
    float attackTime = 1.f;   // s, least time between two puffs
    float desTime = 3.f;      // s, lifetime of a puff

    static void Describe(TypeBuilder<Insecticide>& t);

    bool use() const override { return _use; }
    void SetUse(bool value) override { _use = value; }

    // Start comes when the can is first shown (taken from the bag), so its first puff waits a
    // whole `attackTime` from then.
    void OnStart() override;
    void OnTick() override;

private:
    void Fire();

    Ref<AudioSource> audioSource;
    float staAttackTime = 0.f;  // game time of the last puff
    bool _use = false;
};

}  // namespace ph
