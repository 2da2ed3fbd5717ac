#pragma once
// Desktop input: translates SDL events into Input. The mouse's left button acts as finger 0 (the
// phone's touch), real touch screens give fingers 1, 2, ...; keys and game controller buttons map to
// Key; the controller's left stick feeds AxisSource::Gamepad. Events arrive as `const void*` to an
// SDL_Event so that SDL stays inside this folder.

#include <memory>

namespace ph {

class SdlInput {
public:
    SdlInput();
    ~SdlInput();  // closes the controllers it opened
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window size in SDL's window units and the drawable size in pixels (they differ on high-DPI
    // screens). Without it the sizes are asked of the event's window; window resize events update them.
    // Touch events need known sizes and are dropped until then.
    void SetWindowMetrics(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

    // Feeds one SDL_Event; returns true if it was an input event.
    bool HandleEvent(const void* sdlEvent);

    // Stick values below this (0..1, radial) read as 0.
    float stickDeadZone = 0.2f;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
