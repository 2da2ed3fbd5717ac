#pragma once
// A pack of food that has to be bitten open first. While the pack stands, its foods are tagged
// "InPackFoods" so the player cannot eat them; when the pack breaks (its DestructibleGoods reaches
// 0 hp) they fall out and become edible. The pack object is tagged "FoodsPack".

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <vector>

namespace ph {

class FoodsPack : public Component {
public:
    // Authored: the tagged model objects of the foods inside (what the head touches).
    std::vector<Ref<GameObject>> food;

    static void Describe(TypeBuilder<FoodsPack>& t);

    void OnStart() override;
    void OnDestroy() override;
};

}  // namespace ph
