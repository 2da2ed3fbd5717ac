/*
 * Content finds Man, Woman, Girl and Expert by the strings given here, so renaming one breaks
 * content that names it.
 */
#include "humans/humans_components.h"

#include "humans/expert.h"
#include "humans/girl.h"
#include "humans/man.h"
#include "humans/woman.h"

namespace ph {

void RegisterHumansComponents(TypeRegistry& registry) {
    registry.Add<Man>("Man");
    registry.Add<Woman>("Woman");
    registry.Add<Girl>("Girl");
    registry.Add<Expert>("Expert");
}

}  // namespace ph
