#include "world/door.h"

namespace ph {

void Door::Describe(TypeBuilder<Door>& t) {
    t.Field("open", &Door::open).Field("doorCollider", &Door::doorCollider);
}

void Door::OnStart() {
    Animator* a = GetComponent<Animator>();
    if (!a) return;
    animator = a->RefTo(a);
    // Rest in the authored pose until the first swing.
    a->speed = 0.f;
    a->StartPlayback();
}

void Door::OnTriggerStay(Collider& other) {
    if (other.gameObject().CompareTag("Human")) open = true;
}

void Door::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag("Human")) return;
    // A human who leaves mid-swing leaves the door open until someone leaves after a full swing.
    if (animator && animator->GetCurrentState(0).normalizedTime > 1.f) open = false;
}

void Door::OnTick() {
    if (open == lastOpen) return;
    lastOpen = open;
    if (!animator) return;
    if (open) {
        animator->speed = 1.f;
        animator->Play("Open", 0, 0.f);
    } else {
        animator->speed = -1.f;
        animator->Play("Open", 0, 1.f);
    }
}

void Door::OnFixedTick() {
    if (doorCollider) doorCollider->SetEnabled(!open);
}

}  // namespace ph
