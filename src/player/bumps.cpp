/*
 * Grows its object evenly on three axes, one step per tick, until stopChange ends the work for
 * good.
 */
#include "player/bumps.h"

namespace ph {

void Bumps::Describe(TypeBuilder<Bumps>& t) {
    t.Field("maxLocalScale", &Bumps::maxLocalScale)
        .Field("minLocalScale", &Bumps::minLocalScale)
        .Field("step", &Bumps::step);
}

void Bumps::OnCreate() {
    currentLocalScale = Vec3(minLocalScale);
    transform().SetLocalScale(currentLocalScale);
}

void Bumps::OnTick() {
    if (stopChange) return;
    currentLocalScale += Vec3(step);
    transform().SetLocalScale(currentLocalScale);
    // Tested after growing, so the last step may overshoot slightly; the defaults take about 29
    // ticks.
    if (currentLocalScale.x >= maxLocalScale) stopChange = true;
}

}  // namespace ph
