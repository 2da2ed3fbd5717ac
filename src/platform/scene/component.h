#pragma once
// Base class of every behaviour. The scene drives it through the hooks below:
//  creation  - once, when its object is born (loaded, instantiated or first activated);
//  start     - once, before its first tick, after every creation of that batch;
//  tick / late tick / fixed tick, contact and trigger hooks, enable / disable / destroy.
// A disabled component, or one on an inactive object, gets no ticks and no physics events.

#include "platform/scene/ref.h"

#include <string>
#include <type_traits>
#include <vector>

namespace ph {

class GameObject;
class Transform;
class Scene;
class Collider;      // defined by the physics service
struct ContactInfo;  // defined by the physics service

// Which of the frame hooks a component class overrides, so the scene only visits those that do.
enum ComponentHook : unsigned {
    kHookFixedTick = 1u << 0,
    kHookTick = 1u << 1,
    kHookLateTick = 1u << 2,
    kAllFrameHooks = kHookFixedTick | kHookTick | kHookLateTick,
};

class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene* scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    Ref<T> RefTo(T* self) const {
        return Ref<T>(self, token_);
    }
    const LifeTokenPtr& lifeToken() const { return token_; }

    // Hooks. The physics service delivers contacts and triggers; everything else is the scene's.
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnTick() {}
    virtual void OnLateTick() {}
    virtual void OnFixedTick() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnContactStay(const ContactInfo&) {}
    virtual void OnContactExit(const ContactInfo&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // Named messages from outside the game (the host bridge); unknown names are ignored.
    virtual bool OnMessage(const std::string& /*name*/, const std::string& /*arg*/) { return false; }

    // The frame hooks T (or a class between it and Component) declares; known at compile time.
    template <class T>
    static constexpr unsigned FrameHooksOf() {
        using Plain = void (Component::*)();
        return (std::is_same_v<decltype(&T::OnFixedTick), Plain> ? 0u : unsigned(kHookFixedTick)) |
               (std::is_same_v<decltype(&T::OnTick), Plain> ? 0u : unsigned(kHookTick)) |
               (std::is_same_v<decltype(&T::OnLateTick), Plain> ? 0u : unsigned(kHookLateTick));
    }
    unsigned frameHooks() const { return frameHooks_; }

private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    unsigned frameHooks_ = kAllFrameHooks;  // unknown classes get every hook
    LifeTokenPtr token_;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;  // OnEnable delivered without a matching OnDisable
    bool pendingDestroy_ = false;
};

}  // namespace ph

#include "platform/scene/game_object.h"

namespace ph {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace ph
