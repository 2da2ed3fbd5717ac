#pragma once
// Marks a food as poisoned: eating it starts a poisoning that takes hp and maximum hp every second.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class Toxic : public Component {
public:
    int hpAttack = 1;        // hp lost per poison tick
    int maxHpAttack = 1;     // maximum hp lost per poison tick
    float toxicTime = 20.f;  // seconds the poisoning lasts

    static void Describe(TypeBuilder<Toxic>& t) {
        t.Field("hpAttack", &Toxic::hpAttack)
            .Field("maxHpAttack", &Toxic::maxHpAttack)
            .Field("toxicTime", &Toxic::toxicTime);
    }
};

}  // namespace ph
