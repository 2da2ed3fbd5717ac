#pragma once
// Keeps its object's forward axis on `target` (world up as the up hint): the spray can's spout
// aimed at the player, say. Without a target it stays as it is.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class LookTarget : public Component {
public:
    Ref<Transform> target;

    static void Describe(TypeBuilder<LookTarget>& t) { t.Field("target", &LookTarget::target); }

    void OnTick() override;
};

}  // namespace ph
