#pragma once
// A door that swings open while a human stands in its doorway and closes after the human has left.
// Only objects tagged "Human" open it. The door's object carries the animator (state "Open": closed
// at normalised time 0, open at 1) and a trigger volume over the doorway; the leaf's solid collider
// blocks the way exactly while the door is meant to be closed.

#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class Door : public Component {
public:
    bool open = false;
    Ref<Collider> doorCollider;  // authored: the leaf's solid collider

    static void Describe(TypeBuilder<Door>& t);

    void OnStart() override;
    void OnTick() override;
    void OnFixedTick() override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool lastOpen = false;
    Ref<Animator> animator;
};

}  // namespace ph
