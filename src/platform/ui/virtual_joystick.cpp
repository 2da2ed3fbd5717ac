/*
 * Follows one finger at a time: the press claims it, and Track turns its screen position into an
 * offset from the rect's centre. Publish limits that offset, moves the handle and sends the axes.
 * Release goes through Publish too, with a zero offset, so handle, value and axes recentre
 * together.
 */
#include "platform/ui/virtual_joystick.h"

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"

#include <algorithm>

namespace ph {

void VirtualJoystick::Describe(TypeBuilder<VirtualJoystick>& t) {
    t.Field("handle", &VirtualJoystick::handle)
        .Field("radius", &VirtualJoystick::radius)
        .Field("deadZone", &VirtualJoystick::deadZone);
}

void VirtualJoystick::OnPointerDown(const PointerEvent& e) {
    if (finger_ >= 0) return;  // a second finger on the stick is ignored
    finger_ = e.fingerId;
    Track(e);
}

void VirtualJoystick::OnDrag(const PointerEvent& e) {
    if (e.fingerId == finger_) Track(e);
}

void VirtualJoystick::OnPointerUp(const PointerEvent& e) {
    if (e.fingerId == finger_) Release();
}

void VirtualJoystick::OnDisable() { Release(); }

void VirtualJoystick::OnDestroy() {
    // Once OnDisable has recentred the stick there is nothing left to release, and the axes are
    // not published again.
    if (finger_ >= 0 || value_ != Vec2(0.f)) Release();
}

void VirtualJoystick::Track(const PointerEvent& e) {
    const UiFrame f = ComputeFrame(gameObject(), Canvas::screenSize());
    Vec2 local;
    // A position that cannot be mapped onto the rect leaves the last value standing.
    if (!ScreenToLocal(f, e.position, local)) return;
    Publish(local - f.rect.center());
}

void VirtualJoystick::Release() {
    finger_ = -1;
    Publish(Vec2(0.f));
}

void VirtualJoystick::Publish(Vec2 offset) {
    const UiFrame f = ComputeFrame(gameObject(), Canvas::screenSize());
    const float r = radius > 0.f ? radius : 0.5f * std::min(f.rect.width(), f.rect.height());
    if (r <= 0.f) return;
    const float length = glm::length(offset);
    // With r = 50, an offset of (60, 80) is 100 long and becomes (30, 40), which gives the value
    // (0.6, 0.8).
    if (length > r) offset *= r / length;
    value_ = offset / r;
    // Only the value is zeroed: the handle still shows the small offset.
    if (glm::length(value_) < deadZone) value_ = Vec2(0.f);
    if (RectTransform* h = handle.get()) h->anchoredPosition = offset;
    Input::SetAxes(AxisSource::VirtualJoystick, value_);
}

}  // namespace ph
