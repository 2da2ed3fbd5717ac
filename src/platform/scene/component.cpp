/*
 * Keeps a component's enabled flag and life token, and passes flag changes on to the scene.
 */
#include "platform/scene/component.h"

#include "platform/scene/scene.h"

namespace ph {

Component::Component() : token_(std::make_shared<LifeToken>()) {}

Component::~Component() { token_->alive = false; }

Transform& Component::transform() const { return owner_->transform(); }

Scene* Component::scene() const { return owner_ ? &owner_->scene() : nullptr; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !pendingDestroy_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before creation, or on an inactive object, only the flag changes and the scene is not
    // called.
    if (!owner_ || !owner_->isBorn() || !owner_->activeInHierarchy() || !created_) return;
    owner_->scene().SetComponentLive(*this, enabled);
}

}  // namespace ph
