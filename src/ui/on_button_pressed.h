#pragma once
// Press-and-hold on a UI element: `isDown` is true from the finger's press until it lifts or slides
// off the element, whichever comes first. The HUD polls it every frame for its held buttons.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/pointer_events.h"

namespace ph {

class OnButtonPressed : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerExitHandler {
public:
    bool isDown = false;

    void OnPointerDown(const PointerEvent&) override { isDown = true; }
    void OnPointerUp(const PointerEvent&) override { isDown = false; }
    void OnPointerExit(const PointerEvent&) override { isDown = false; }
    // A hidden button cannot be lifted from, so it lets go.
    void OnDisable() override { isDown = false; }
};

}  // namespace ph
