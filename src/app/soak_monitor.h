#pragma once
// Watches a long headless run (a bot playing for game days): every pose in the scene must stay
// finite, and memory should level off once the game has warmed up. Sampled, not per frame.

#include "platform/scene/scene.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ph {

class SoakMonitor {
public:
    explicit SoakMonitor(Scene& scene) : scene_(scene) {}

    // Call once per frame, ahead of it.
    void BeforeFrame();
    // "soak: ..." lines: poses checked and found not finite, and resident memory by game hour.
    std::string Report() const;

private:
    void CheckPoses();

    Scene& scene_;
    uint64_t frames_ = 0;
    uint64_t posesChecked_ = 0;
    uint64_t badPoses_ = 0;
    std::string firstBad_;
    std::vector<uint64_t> residentKbByHour_;  // [0] at the start, then at the end of each game hour
};

}  // namespace ph
