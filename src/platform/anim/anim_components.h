#pragma once
// Registers the animation module's component types: Animator, LookAtIK, AimIK, StrikeIK.

namespace ph {
class TypeRegistry;
void RegisterAnimComponents(TypeRegistry& registry);
}  // namespace ph
