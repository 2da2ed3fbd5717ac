/*
 * Advances the shared clock by one frame: 0.02 s at scale 0.5 adds 0.02 to unscaledTime but 0.01
 * to time.
 */
#include "platform/scene/time.h"

namespace ph {

void Time::Reset() { s = State{}; }

void Time::BeginFrame(float unscaledDelta) {
    if (!(unscaledDelta >= 0.f)) unscaledDelta = 0.f;  // also catches NaN
    s.unscaledDeltaTime = unscaledDelta;
    s.unscaledTime += unscaledDelta;
    s.deltaTime = unscaledDelta * s.timeScale;
    s.time += s.deltaTime;
    s.preciseTime += s.deltaTime;
    ++s.frameCount;
}

}  // namespace ph
