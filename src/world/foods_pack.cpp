#include "world/foods_pack.h"

#include "platform/physics/rigid_body.h"

namespace ph {

void FoodsPack::Describe(TypeBuilder<FoodsPack>& t) { t.Field("food", &FoodsPack::food); }

void FoodsPack::OnStart() {
    for (const Ref<GameObject>& f : food)
        if (f) f->SetTag("InPackFoods");
}

void FoodsPack::OnDestroy() {
    for (const Ref<GameObject>& f : food) {
        // Foods destroyed with the pack (still inside it) have nowhere to fall.
        if (!f || f->isPendingDestroy()) continue;
        if (!f->GetComponent<RigidBody>()) f->AddComponent<RigidBody>();
        f->SetTag("Foods");
    }
}

}  // namespace ph
