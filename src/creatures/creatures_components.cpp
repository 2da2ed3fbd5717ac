/*
 * Binds the content names "Mouse" and "Spider" to their C++ types in the given registry.
 */
#include "creatures/creatures_components.h"

#include "creatures/mouse.h"
#include "creatures/spider.h"

namespace ph {

void RegisterCreaturesComponents(TypeRegistry& registry) {
    registry.Add<Mouse>("Mouse");
    registry.Add<Spider>("Spider");
}

}  // namespace ph
