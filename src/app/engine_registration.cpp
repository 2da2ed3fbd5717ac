#include "app/engine_registration.h"

namespace ph {

void RegisterAllComponents(TypeRegistry& /*registry*/) {}

}  // namespace ph
