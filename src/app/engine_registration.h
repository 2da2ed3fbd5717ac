#pragma once

#include "platform/scene/reflection.h"

#include <string>

namespace ph {
// Registers every component type that content may name.
void RegisterAllComponents(TypeRegistry& registry);
// Adds the work every scene load does after building its objects (the navmesh bake).
void InstallLoadSteps();
// Points every content-reading service (scenes, templates, animators, sounds) at one content root.
void SetContentRoot(const std::string& root);
}  // namespace ph
