#include "ui/timer.h"

#include "core/game_manager.h"
#include "platform/scene/time.h"

namespace ph {

void Timer::Describe(TypeBuilder<Timer>&) {}

Transform* Timer::minuteHand() const { return transform().GetChild(0); }
Transform* Timer::hourHand() const { return transform().GetChild(1); }

void Timer::OnStart() {
    if (const GameManager* gm = GameManager::instance) {
        hour = static_cast<float>(gm->hour);
        minute = gm->minute;
    }
    // The hour hand starts on the whole hour; it catches up at its own pace from there.
    if (Transform* m = minuteHand()) m->SetLocalEulerAngles(Vec3(0.f, 0.f, -6.f * minute));
    if (Transform* h = hourHand()) h->SetLocalEulerAngles(Vec3(0.f, 0.f, -30.f * hour));
}

void Timer::Turn(Transform* hand, float degrees) {
    if (hand) hand->SetLocalRotation(hand->localRotation() * AngleAxis(degrees, Vec3(0.f, 0.f, 1.f)));
}

void Timer::OnTick() {
    const float dt = Time::deltaTime();
    Turn(minuteHand(), -6.f * dt);
    Turn(hourHand(), -0.5f * dt);
}

}  // namespace ph
