#pragma once
// A breakable object with hit points, worn down by the player's bite: at half of its hit points it
// turns damaged, at 0 it breaks and whatever it held inside (a pack's foods) falls free into the
// scene.
//
// What the goods hold are the children that carry food; everything else (its own renderers, model
// children) is its look. With a `damagedPre`, turning damaged hides the look and shows a copy of the
// damaged model as a child; breaking destroys the goods with whichever model it shows.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "world/i_destructible_objects.h"

namespace ph {

enum class GoodsState : int { Intact = 0, Bad = 1 };

class DestructibleGoods : public Component, public IDestructibleObjects {
public:
    GoodsState goodsState = GoodsState::Intact;  // authored starting condition
    TemplateRef damagedPre;                      // authored, optional: the damaged model

    static void Describe(TypeBuilder<DestructibleGoods>& t);

    int hp() const override { return _hp; }
    void SetHp(int value) override { _hp = value; }
    // Only lowers hp; the next frame tick turns the goods damaged or breaks them.
    void BeAttack(int attackVal) override;
    void BecomeDamaged();
    void BecomeDestroy();

    void OnStart() override;
    void OnTick() override;

private:
    bool Holds(const Transform& child) const;

    int _hp = 1;             // authored
    int maxHp = 0;           // hp as authored, taken at start
    Ref<GameObject> nowFBX;  // the model shown: the goods' own object, or the damaged copy
};

}  // namespace ph
