#include "world/destructible_goods.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene.h"
#include "world/foods.h"
#include "world/textures_modfly_by_raycast_hit.h"

#include <vector>

namespace ph {

void DestructibleGoods::Describe(TypeBuilder<DestructibleGoods>& t) {
    t.Field("goodsState", &DestructibleGoods::goodsState)
        .Field("hp", &DestructibleGoods::_hp)
        .Field("damagedPre", &DestructibleGoods::damagedPre);
}

void DestructibleGoods::OnStart() {
    maxHp = _hp;
    nowFBX = gameObject().ref();
    if (goodsState == GoodsState::Bad) {
        _hp = _hp / 2;
        BecomeDamaged();
    }
}

void DestructibleGoods::BeAttack(int attackVal) {
    _hp -= attackVal;
    // Goods whose surface takes marks show the bite where the biter's mouth met them.
    if (auto* marks = GetComponent<TexturesModflyByRaycastHit>())
        if (GameObject* biter = scene()->FindWithTag("Player"))
            marks->DrawPixelTowards(biter->transform().position());
}

void DestructibleGoods::OnTick() {
    if (_hp <= 0) {
        BecomeDestroy();
        return;
    }
    if (goodsState == GoodsState::Intact && _hp <= maxHp / 2) BecomeDamaged();
}

bool DestructibleGoods::Holds(const Transform& child) const {
    return child.gameObject().GetComponentInChildren<Foods>(true) != nullptr;
}

void DestructibleGoods::BecomeDamaged() {
    goodsState = GoodsState::Bad;
    if (!damagedPre) return;
    GameObject& self = gameObject();
    // Destroying the goods' own object to swap its model would destroy the goods (and what it holds):
    // hide its intact look instead.
    if (nowFBX.get() == &self) {
        for (MeshRenderer* r : self.GetComponents<MeshRenderer>()) r->SetEnabled(false);
        for (Transform* child : transform().children())
            if (!Holds(*child)) child->gameObject().SetActive(false);
    } else if (nowFBX) {
        scene()->Destroy(nowFBX.get());
    }
    GameObject* copy =
        scene()->Instantiate(damagedPre, transform().position(), transform().rotation(), &transform());
    nowFBX = copy ? copy->ref() : Ref<GameObject>();
}

void DestructibleGoods::BecomeDestroy() {
    // Release what the goods held; the look breaks with the goods.
    std::vector<Transform*> held;
    for (Transform* child : transform().children())
        if (Holds(*child)) held.push_back(child);
    for (Transform* child : held) child->SetParent(nullptr, true);
    scene()->Destroy(&gameObject());
}

}  // namespace ph
