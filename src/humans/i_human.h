#pragma once
// What every human class (man, woman, girl, expert) shows the shared behaviour: its own Human
// object, the eye it looks from, and the two bed markers of its sleep cycle.

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

namespace ph {

class Human;

class IHuman {
public:
    virtual ~IHuman() = default;
    // The class owns its Human by value: two humans can never share one.
    virtual Human& human() = 0;
    virtual Ref<GameObject> eye() const = 0;
    virtual void SetEye(Ref<GameObject> value) = 0;
    virtual Ref<Transform> bedPos() const = 0;  // beside the bed: where it lies down and gets up
    virtual void SetBedPos(Ref<Transform> value) = 0;
    virtual Ref<Transform> sleepPos() const = 0;  // the lying pose in bed
    virtual void SetSleepPos(Ref<Transform> value) = 0;
};

}  // namespace ph
