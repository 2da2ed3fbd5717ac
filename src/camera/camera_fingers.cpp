/*
 * Keeps the ids of fingers that began on the UI; Update maintains the list and Free consults it.
 */
#include "camera/camera_fingers.h"

#include <algorithm>

namespace ph {

void CameraFingers::Update() {
    // An id absent from the touch list goes too, so it cannot stay blocked.
    std::erase_if(onControls_, [](int id) {
        const auto& touches = Input::touches();
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) {
            return t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        });
    });
    // Only Began counts: a finger that slides onto the UI later is refused just while over it.
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began && Input::IsPointerOverUI(t.fingerId) &&
            std::find(onControls_.begin(), onControls_.end(), t.fingerId) == onControls_.end())
            onControls_.push_back(t.fingerId);
}

bool CameraFingers::Free(const Touch& touch) const {
    if (std::find(onControls_.begin(), onControls_.end(), touch.fingerId) != onControls_.end()) return false;
    return !Input::IsPointerOverUI(touch.fingerId);
}

}  // namespace ph
