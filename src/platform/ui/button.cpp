/*
 * Counts the fingers that press and hover a button, and derives its tint from those counts and
 * interactable. Down, up, enter and exit move the counters even while the button is not
 * interactable; only the click path checks that flag.
 */
#include "platform/ui/button.h"

#include "platform/ui/ui_image.h"

namespace ph {

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("onClickCalls", &Button::onClickCalls)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
}

UiImage* Button::image() const { return GetComponent<UiImage>(); }

Vec4 Button::tint() const {
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : Vec4(1.f);
}

void Button::Click() {
    if (!interactable) return;
    InvokeUiCalls(onClickCalls);
    onClick.Invoke();
}

void Button::OnPointerDown(const PointerEvent&) {
    ++pressedFingers_;
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEvent&) {
    // OnDisable may have zeroed the count between a finger's down and its up. Stopping at 0 keeps
    // a late up from making it negative, which would swallow the next press.
    if (pressedFingers_ > 0) --pressedFingers_;
    onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::OnPointerEnter(const PointerEvent&) { ++hovered_; }

void Button::OnPointerExit(const PointerEvent&) {
    if (hovered_ > 0) --hovered_;
    onPointerExit.Invoke();
}

void Button::OnDisable() {
    // A hidden button forgets its fingers; the event system drops them too.
    pressedFingers_ = 0;
    hovered_ = 0;
}

}  // namespace ph
