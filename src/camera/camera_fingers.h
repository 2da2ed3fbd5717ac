#pragma once
// Which fingers may turn the camera. A finger that went down on a UI control (the joystick, a button)
// belongs to that control until it lifts, even once it slides off it; asking "over the UI?" each frame
// alone would let a thumb leaving the joystick's rim start orbiting.

#include "platform/input/input.h"

#include <vector>

namespace ph {

class CameraFingers {
public:
    // Call once per frame before reading touches: notes new fingers that start on the UI and
    // forgets lifted ones.
    void Update();
    // The touch may orbit: it did not start on a control and is not over one now.
    bool Free(const Touch& touch) const;

private:
    std::vector<int> onControls_;
};

}  // namespace ph
