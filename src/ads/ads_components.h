/*
 * Declares the call that adds the advert components to a registry.
 */
#pragma once

#include "platform/scene/reflection.h"

namespace ph {

void RegisterAdsComponents(TypeRegistry& registry);

}  // namespace ph
