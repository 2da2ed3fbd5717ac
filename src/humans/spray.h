#pragma once
// A puff of insecticide swelling as it flies: its local scale grows by `diffusionVelocity` on
// every axis each frame (per frame, not per second), and its trigger grows with it.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class Spray : public Component {
public:
    float diffusionVelocity = 0.01f;  // local scale added per frame tick, each axis

    static void Describe(TypeBuilder<Spray>& t) { t.Field("diffusionVelocity", &Spray::diffusionVelocity); }

    void OnTick() override;
};

}  // namespace ph
