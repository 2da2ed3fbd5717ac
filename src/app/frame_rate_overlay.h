#pragma once
// The frame rate, on screen and in the log: a small counter at the bottom edge, shown while
// `shown` is set (F3 on the desktop toggles it, and the choice is kept in the preferences as
// "ShowFrameRate"), and with `log` a line on stdout once a second. Counts wall-clock time, so a
// paused game still shows how fast it draws and a headless run how fast it runs.
//
//   FrameRateOverlay::Attach(scene, /*log=*/true);

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/text.h"

#include <string>

namespace ph {

class FrameRateOverlay : public Component {
public:
    bool shown = false;
    bool log = false;

    // Adds the counter (its own canvas and text) to the scene.
    static FrameRateOverlay* Attach(Scene& scene, bool log);

    // Flips `shown` and remembers the choice.
    void Toggle();
    // The last full second: frames per second, mean and worst frame in milliseconds.
    float fps() const { return fps_; }
    const std::string& line() const { return line_; }

    void OnStart() override;
    void OnTick() override;

private:
    Ref<Text> text_;
    double windowStart_ = -1.0, lastFrame_ = 0.0;  // s, steady clock
    int frames_ = 0;
    double worst_ = 0.0;
    float fps_ = 0.f;
    std::string line_;
};

}  // namespace ph
