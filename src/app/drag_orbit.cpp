/*
 * Feeds the movement of the first moving touch off the UI into the free-look rig on the same
 * object, if there is one.
 */
#include "app/drag_orbit.h"

#include "platform/input/input.h"
#include "platform/render/free_look_rig.h"

namespace ph {

void DragOrbit::Describe(TypeBuilder<DragOrbit>& t) {
    t.Field("degreesPerPixel", &DragOrbit::degreesPerPixel)
        .Field("heightPerPixel", &DragOrbit::heightPerPixel);
}

void DragOrbit::OnTick() {
    FreeLookRig* rig = GetComponent<FreeLookRig>();
    if (!rig) return;
    for (const Touch& t : Input::touches()) {
        if (t.phase != TouchPhase::Moved || Input::IsPointerOverUI(t.fingerId)) continue;
        rig->xAxisValue += t.deltaPosition.x * degreesPerPixel;
        // Subtracted: 100 pixels of positive y lower the axis by 0.3 at the default rate.
        rig->yAxisValue -= t.deltaPosition.y * heightPerPixel;
        return;  // one finger steers
    }
}

}  // namespace ph
