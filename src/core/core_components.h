#pragma once
// The game core's component types, and its scene load step.

#include "platform/scene/reflection.h"

namespace ph {
void RegisterCoreComponents(TypeRegistry& registry);
// Adds the load step that refuses a game scene missing a route container (GameManager::Validate).
// Cheap: install it before the navmesh bake so a broken scene fails early.
void InstallCoreLoadSteps();
}  // namespace ph
