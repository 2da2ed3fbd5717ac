/*
 * Handles an object's activity and the attaching of components: an unborn object only stores the
 * change, a born one involves its scene at once.
 */
#include "platform/scene/game_object.h"

#include "platform/scene/component.h"
#include "platform/scene/scene.h"

namespace ph {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() { token_->alive = false; }

bool GameObject::activeInHierarchy() const {
    // Nothing is cached: the walk starts at this object and ends at the first inactive one.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (born_) scene_->RefreshActivity(*this);  // also marks the scene's live list stale
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // Stays valid after the move below, which passes on the pointer and leaves the component where
    // it is.
    Component& c = *component;
    c.owner_ = this;
    components_.push_back(std::move(component));
    if (born_ && activeInHierarchy()) scene_->CreateComponent(c);
}

bool GameObject::IsPendingDestroyComponent(const Component* c) { return c->pendingDestroy_; }

}  // namespace ph
