#pragma once
// The on-screen joystick: a finger pressed on its rect and dragged moves the handle up to radius
// canvas units from the centre and publishes the offset / radius as the axes "Horizontal" and
// "Vertical" (-1..1, right and up positive) through the input service. Releasing the finger, or
// hiding the joystick, recentres it and publishes 0.
//
// handle should be a child anchored at the joystick's centre; its anchored position is the offset.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace ph {

class VirtualJoystick : public Component,
                        public IPointerDownHandler,
                        public IDragHandler,
                        public IPointerUpHandler {
public:
    Ref<RectTransform> handle;
    float radius = 0.f;    // canvas units; 0 = half the smaller side of the own rect
    float deadZone = 0.f;  // shorter offsets (as a fraction of radius) read 0

    static void Describe(TypeBuilder<VirtualJoystick>& t);

    Vec2 value() const { return value_; }
    bool isHeld() const { return finger_ >= 0; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Track(const PointerEvent& e);
    void Release();
    void Publish(Vec2 offset);

    Vec2 value_{0.f};
    int finger_ = -1;
};

}  // namespace ph
