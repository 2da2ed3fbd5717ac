#pragma once
// The clock face of the HUD's clock panel: child 0 is the minute hand, child 1 the hour hand. It reads
// the game clock once, when it starts, and then runs on its own at the game's pace: one turn of the
// minute hand per game hour (60 s of play), 30 degrees of the hour hand per game hour.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class Timer : public Component {
public:
    float hour = 0.f;
    float minute = 0.f;

    static void Describe(TypeBuilder<Timer>& t);

    void OnStart() override;
    void OnTick() override;

private:
    void Turn(Transform* hand, float degrees);

    Transform* minuteHand() const;
    Transform* hourHand() const;
};

}  // namespace ph
