/*
 * Adds the UI component types to the registry it is given, each paired with a string that here
 * equals its class name. Nothing registers itself: these additions happen when a caller runs the
 * function.
 */
#include "platform/ui/ui_components.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/virtual_joystick.h"

namespace ph {

void RegisterUiComponents(TypeRegistry& registry) {
    registry.Add<RectTransform>("RectTransform");
    registry.Add<Canvas>("Canvas");
    registry.Add<UiImage>("UiImage");
    registry.Add<Text>("Text");
    registry.Add<Button>("Button");
    registry.Add<Slider>("Slider");
    registry.Add<VirtualJoystick>("VirtualJoystick");
    registry.Add<UIAnimator>("UIAnimator");
}

}  // namespace ph
