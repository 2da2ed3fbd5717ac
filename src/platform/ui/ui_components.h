#pragma once
// Registers the UI components' authored fields with the content loader.

#include "platform/scene/reflection.h"

namespace ph {

// Adds "RectTransform", "Canvas", "UiImage", "Text", "Button", "Slider", "VirtualJoystick" and
// "UIAnimator".
void RegisterUiComponents(TypeRegistry& registry);

}  // namespace ph
