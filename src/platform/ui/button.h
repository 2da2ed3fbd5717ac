#pragma once
// A button: a press released on it clicks. Its own image (on the same object) is its face and is
// tinted while pressed or not interactable.
//
// Observers: other components of the same object may implement the pointer handler interfaces
// (pointer_events.h); any other code may listen to onPointerDown / onPointerUp / onPointerExit,
// which fire whether or not the button is interactable. onClick fires only while interactable,
// after the authored onClickCalls.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflection.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

#include <vector>

namespace ph {

class UiImage;

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler {
public:
    bool interactable = true;
    std::vector<UiCall> onClickCalls;  // authored bindings, run before onClick's listeners
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    UiEvent<> onClick;
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;
    UiEvent<> onPointerExit;

    static void Describe(TypeBuilder<Button>& t);

    // The button's face: the image on its own object, or null.
    UiImage* image() const;
    // A finger that went down on the button is still on it.
    bool isPressed() const { return pressedFingers_ > 0 && hovered_ > 0; }
    // Colour multiplier for the face this frame.
    Vec4 tint() const;
    // What a completed press does (also for scripted presses).
    void Click();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnPointerEnter(const PointerEvent& e) override;
    void OnPointerExit(const PointerEvent& e) override;
    void OnDisable() override;

private:
    int pressedFingers_ = 0;
    int hovered_ = 0;
};

}  // namespace ph
