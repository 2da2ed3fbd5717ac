/*
 * Adds the three advert components to a type registry, each under its class name as a string.
 */
#include "ads/ads_components.h"

#include "ads/ads_manager.h"
#include "ads/android_tool.h"
#include "ads/get_add_blood.h"

namespace ph {

void RegisterAdsComponents(TypeRegistry& registry) {
    registry.Add<AdsManager>("AdsManager");
    registry.Add<GetAddBlood>("GetAddBlood");
    registry.Add<AndroidTool>("AndroidTool");
}

}  // namespace ph
