/*
 * Keeps a slider's number within its range and mirrors it into the anchors of the fill and handle
 * rects. Code and pointer input meet in Set: a press or drag becomes a fraction along the slider's
 * own rect, then a value, which is constrained, stored, shown and last of all announced to
 * listeners. Reading constrains again, so a changed range counts at once for value(), while the
 * anchors move only at the next Set or OnCreate.
 */
#include "platform/ui/slider.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"

#include <algorithm>
#include <cmath>

namespace ph {
namespace {

bool Horizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("direction", &Slider::direction)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("value", &Slider::value_);
}

float Slider::value() const { return Constrain(value_); }

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range would divide zero by zero. A reversed one works: with min 10 and max 0, value
    // 4 gives -6 / -10 = 0.6.
    if (maxValue == minValue) return 0.f;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

float Slider::Constrain(float v) const {
    // NaN would pass through clamp unchanged, so non-finite input becomes minValue.
    if (!std::isfinite(v)) v = minValue;
    // clamp needs its bounds in order, and minValue may be above maxValue.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    const float before = value();
    value_ = Constrain(v);
    UpdateVisuals();
    // Listeners run last, so they see the new value and anchors.
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const int axis = Horizontal(direction) ? 0 : 1;
    const bool reversed = Reversed(direction);
    // Only the anchors on the slider's axis are written; the other axis stays as authored.
    // Reversed with t = 0.3, the fill spans 0.7 to 1.
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin[axis] = reversed ? 1.f - t : 0.f;
        fill->anchorMax[axis] = reversed ? 1.f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        const float at = reversed ? 1.f - t : t;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

void Slider::OnCreate() {
    // Loaded fields reach value_ directly, without Constrain, so it is applied here, without
    // notifying.
    value_ = Constrain(value_);
    UpdateVisuals();
}

void Slider::OnPointerDown(const PointerEvent& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEvent& e) { SetFromPointer(e); }

void Slider::SetFromPointer(const PointerEvent& e) {
    if (!interactable) return;
    const UiFrame f = ComputeFrame(gameObject(), Canvas::screenSize());
    Vec2 local;
    if (!ScreenToLocal(f, e.position, local)) return;
    const int axis = Horizontal(direction) ? 0 : 1;
    const float span = f.rect.size()[axis];
    if (span <= 0.f) return;
    // In a rect from -100 to 100, local 50 gives 0.75, or 0.25 when reversed.
    float t = std::clamp((local[axis] - f.rect.min[axis]) / span, 0.f, 1.f);
    if (Reversed(direction)) t = 1.f - t;
    SetNormalizedValue(t);
}

}  // namespace ph
