#include "navigation/navigation_components.h"

namespace ph {

// The geometry helpers are plain functions; the route follower registers here when it comes.
void RegisterNavigationComponents(TypeRegistry& /*registry*/) {}

}  // namespace ph
