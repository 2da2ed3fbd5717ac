#pragma once
// A bump swelling on the skin where the mosquito finished a unit of blood. It starts tiny and grows
// by a fixed step every frame (not every second) until it reaches its full size. The sizes are local
// scales under the skin object it hangs from.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class Bumps : public Component {
public:
    float maxLocalScale = 0.00003f;   // growth stops here
    float minLocalScale = 0.000001f;  // size at creation
    float step = 0.000001f;           // growth per frame on each axis

    static void Describe(TypeBuilder<Bumps>& t);

    bool grown() const { return stopChange; }

    void OnCreate() override;
    void OnTick() override;

private:
    Vec3 currentLocalScale{0.f};
    bool stopChange = false;
};

}  // namespace ph
