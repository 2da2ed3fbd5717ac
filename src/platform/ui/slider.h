#pragma once
// A slider: a value between minValue and maxValue shown by a fill and a handle, set by code or by
// a finger pressing and dragging along it (while interactable).
//
// fillRect (usually a stretched child image) gets its anchors set to cover the value's share of its
// parent; handleRect gets both anchors at the value's point along the direction. The finger maps
// onto the slider's own rect.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event.h"

namespace ph {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    UiEvent<float> onValueChanged;  // after every change of value, by code or by a finger

    static void Describe(TypeBuilder<Slider>& t);

    float value() const;
    // Clamped to the range (and rounded with wholeNumbers); notifies when the value changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnCreate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    float Constrain(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEvent& e);

    float value_ = 0.f;
};

}  // namespace ph
