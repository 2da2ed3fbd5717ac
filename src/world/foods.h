#pragma once
// A food the cockroach eats in stages while its head is on it: whole, half-eaten, finished. It
// hands out health at the half-way point and at the end (all at the end without a half-eaten
// model). The component sits on a parent object whose first child is the model; the model (or a
// part of it) is tagged "Foods" and has a collider, so the player's head finds it.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

enum class FoodState : int { Intact = 0, BeenEaten = 1, Finish = 2 };

class Foods : public Component {
public:
    FoodState foodState = FoodState::Intact;  // authored start value
    float eatTime = 1.f;                      // seconds of eating for the whole food; authored
    float eatTimer = 0.f;                     // seconds eaten so far
    int responseVal = 0;                      // health handed out by the whole food; authored
    int addHpUpperLimit = 0;                  // maximum-health bonus once finished; authored
    TemplateRef beenEatenPre;                 // half-eaten model; may be empty
    TemplateRef finishPre;                    // leftover model; may be empty
    Ref<GameObject> eatEffect;                // particles at the mouth while eating; may be empty

    static void Describe(TypeBuilder<Foods>& t);

    // One frame of eating: the health handed out this frame (usually 0).
    int BeenEat();
    // Moves the eat effect to pos and starts it unless it is playing.
    void EatMark(Transform& pos);
    void BecomeBeenEaten();
    // Without a leftover model the whole food object goes.
    void BecomeFinish();

    const Ref<GameObject>& model() const { return nowFBX; }

    // The food a model (the object the head touches) belongs to: the Foods on its parent, or null
    // for a leftover whose food is done.
    static Foods* OfModel(const GameObject& model);

    void OnCreate() override;
    void OnStart() override;

private:
    Ref<GameObject> nowFBX;
};

}  // namespace ph
