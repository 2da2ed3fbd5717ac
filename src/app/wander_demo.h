#pragma once
// Walks its navigation agent to random reachable points of the navmesh and notes each arrival in the
// run log: the sandbox's proof that baking, paths and agents work together.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class WanderDemo : public Component {
public:
    float pause = 1.f;  // seconds to stand at each point

    void OnTick() override;
    static void Describe(TypeBuilder<WanderDemo>& t);

private:
    bool walking_ = false;
    float restUntil_ = 0.f;
    float departedAt_ = 0.f;
};

}  // namespace ph
