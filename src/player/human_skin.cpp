/*
 * Spawns a bump at the given pose, then hangs it under this object; an empty template or a failed
 * Instantiate adds nothing.
 */
#include "player/human_skin.h"

#include "platform/scene/scene.h"

namespace ph {

void HumanSkin::Describe(TypeBuilder<HumanSkin>& t) { t.Field("bloodType", &HumanSkin::bloodType); }

void HumanSkin::AddBumps(const TemplateRef& bumps, const Vec3& pos, const Quat& rotate) {
    if (!bumps) return;
    GameObject* bump = scene()->Instantiate(bumps, pos, rotate);
    if (bump) bump->transform().SetParent(&transform(), true);
}

}  // namespace ph
