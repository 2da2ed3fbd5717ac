#pragma once
// Puts its object where `targrt` is every frame; the rotation is left alone.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class Follow : public Component {
public:
    Ref<GameObject> targrt;

    static void Describe(TypeBuilder<Follow>& t) { t.Field("targrt", &Follow::targrt); }

    void OnTick() override;
};

}  // namespace ph
