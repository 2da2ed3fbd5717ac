/*
 * Owns an object's components and answers queries over them and over the transform tree. Both ways
 * of adding a component end in Attach, which takes ownership and, on a born and active object, has
 * the scene create it. Typed lookups go through dynamic_cast and pass over components waiting to
 * be destroyed. The child searches share one depth-first walk that can stop early, while the
 * parent search climbs the transforms.
 */
#pragma once
// A scene object: name, tag, active flag, transform and components. Objects belong to a Scene,
// which creates and destroys them; game code holds Ref<GameObject>, never a raw pointer across frames.

#include "platform/scene/ref.h"
#include "platform/scene/transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace ph {

class Component;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    GameObject& root() { return transform_.root().gameObject(); }

    bool keepAcrossLoads() const { return keepAcrossLoads_; }
    bool isBorn() const { return born_; }
    bool isPendingDestroy() const { return pendingDestroy_; }

    Ref<GameObject> ref() { return Ref<GameObject>(this, token_); }
    const LifeTokenPtr& lifeToken() const { return token_; }

    // Adds a component; on a born, active object its creation (and enable) hooks run at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        // Must come before Attach, which may hand the component to the scene at once. A T that
        // overrides only OnTick gets mask 2 here instead of the default 7.
        raw->frameHooks_ = T::template FrameHooksOf<T>();
        Attach(std::move(component));
        return raw;
    }
    // The concrete class is unknown here, so the component keeps the hook mask it arrives with,
    // which is every frame hook unless something has narrowed it.
    Component* AddComponent(std::unique_ptr<Component> component);

    // Finds components by class or interface (any base class works).
    template <class T>
    T* GetComponent() const {
        // Components are kept in the order they were attached, so the earliest match wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPendingDestroyComponent(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsPendingDestroyComponent(c.get()))
                out.push_back(t);
        return out;
    }
    // This object first, then descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](GameObject& o) {
            if (!found) found = o.GetComponent<T>();
            // Returning false ends the whole walk at the first match.
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](GameObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() {
        // Inactive ancestors are searched too; there is no flag to leave them out.
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    // Defined in the .cpp because Component is only forward-declared here, so the templates above
    // can't read its flag themselves.
    static bool IsPendingDestroyComponent(const Component* c);
    template <class F>
    void VisitSubtree(bool includeInactive, F&& visit) {
        // Ancestors are checked once, here; further down each child's own flag is enough, because
        // everything above it has already passed.
        if (!includeInactive && !activeInHierarchy()) return;
        VisitSubtreeImpl(includeInactive, visit);
    }
    template <class F>
    bool VisitSubtreeImpl(bool includeInactive, F& visit) {
        // False means stop everything, and each level hands it up to the caller.
        if (!visit(*this)) return false;
        for (Transform* child : transform_.children()) {
            GameObject& o = child->gameObject();
            // Skips the child's whole branch, as nothing below an inactive object is active in the
            // hierarchy.
            if (!includeInactive && !o.activeSelf()) continue;
            if (!o.VisitSubtreeImpl(includeInactive, visit)) return false;
        }
        return true;
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    // Shared with the Refs made by ref(), so it can outlive the object; the destructor clears its
    // alive flag.
    LifeTokenPtr token_ = std::make_shared<LifeToken>();
    bool activeSelf_ = true;
    bool born_ = false;
    bool keepAcrossLoads_ = false;
    bool pendingDestroy_ = false;
};

}  // namespace ph
