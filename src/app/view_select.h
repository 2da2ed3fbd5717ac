#pragma once

#include "platform/scene/scene.h"

#include <string>

namespace ph {
// Makes the camera "View_<name>" (or "<name>") the main camera; false when there is no such camera.
bool SelectView(Scene& scene, const std::string& name);
}  // namespace ph
