#pragma once
// The live scene: owns every object, runs the hooks and the frame loop.
//
// One frame (Frame):
//   systems' BeginFrame -> pending starts -> fixed steps while the scaled accumulator holds a step (each:
//   every fixed tick, then every system's FixedStep, i.e. physics and its contact events) -> pending starts
//   -> every tick -> resumable tasks -> every late tick -> systems' EndFrame -> delayed and deferred destroys
//   -> end-of-frame actions (a pending scene switch).
// Objects are walked depth-first in hierarchy order; changes made during a walk are safe because
// destruction is deferred to the end of the frame.

#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/scene/math.h"
#include "platform/scene/task.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ph {

class Scene;

// A per-scene engine service (physics world, navmesh, ...) that the frame loop calls.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // The scene the system serves now (it changes when a staging scene's system is adopted).
    Scene& scene() const { return *scene_; }
    // First thing of every frame, before any start or tick: input-like work (UI hit testing).
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void EndFrame() {}
    // Content-owned systems (a baked navmesh) are dropped when the scene is cleared for a switch and
    // come with the new content instead; engine-owned ones (the physics world) stay.
    virtual bool belongsToContent() const { return false; }

private:
    friend class Scene;
    Scene* scene_ = nullptr;
};

// Something that can build a subtree of objects: content templates implement it.
class Blueprint {
public:
    virtual ~Blueprint() = default;
    virtual const std::string& name() const = 0;
    // Builds unborn objects under parent (or as a root); returns the subtree's root or null.
    virtual GameObject* Build(Scene& scene, Transform* parent) const = 0;
};
using TemplateRef = std::shared_ptr<const Blueprint>;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // An unborn object: its components get no hooks until Birth (used by loaders to set fields first).
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);
    // A born object, ready for AddComponent with immediate creation hooks.
    GameObject* NewObject(const std::string& name, Transform* parent = nullptr);
    // Births an unborn subtree: every creation (and enable) hook of it runs, starts come later.
    void Birth(GameObject& root);
    GameObject* Instantiate(const TemplateRef& blueprint, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    void Destroy(GameObject* object, float delaySeconds = 0.f);
    void Destroy(Component* component);
    // Destroys at once, with hooks for whatever was born; for loaders discarding unborn work and tests.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    // Active objects only, like the game expects of a find.
    GameObject* Find(const std::string& name) const;
    GameObject* FindIncludingInactive(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
    // Finds by path "Root/Child/Grandchild" (inactive objects included).
    GameObject* FindByPath(const std::string& path) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    void Frame(float unscaledDelta);
    // Fixed steps per frame are capped; time beyond the cap is dropped rather than spiralling.
    void SetMaxFixedStepsPerFrame(int steps) { maxFixedSteps_ = steps > 0 ? steps : 1; }
    uint64_t fixedStepCount() const { return fixedStepCount_; }

    void StartTask(Component* owner, Task task);
    void StopTasks(const Component* owner);
    size_t taskCount() const { return tasks_.size(); }
    void AtEndOfFrame(std::function<void()> action) { endOfFrame_.push_back(std::move(action)); }

    template <class T>
    T* GetSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T, class... Args>
    T& EnsureSystem(Args&&... args) {
        if (T* s = GetSystem<T>()) return *s;
        auto system = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *system;
        ref.scene_ = this;
        systems_[typeid(T)] = std::move(system);
        systemOrder_.push_back(&ref);
        return ref;
    }

    // Scene switch: destroys every object (keepers optional) at once, with destroy hooks.
    void Clear(bool keepKeepers);
    // Moves the staging scene's objects and content-owned systems in and births the objects; their
    // starts run on the next frame.
    void Adopt(Scene& staging);

    // Hook delivery helpers for services.
    static bool ReceivesEvents(const Component& c);
    void ForEachLiveComponent(const std::function<void(Component&)>& visit);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct TaskEntry {
        Component* owner;
        LifeTokenPtr ownerToken;
        Task task;
    };
    struct DelayedDestroy {
        Ref<GameObject> object;
        float at;
    };

    // The live components in hierarchy order, rebuilt only after the structure changed.
    const std::vector<Component*>& LiveComponents();
    const std::vector<Component*>& LiveWithHook(ComponentHook hook);
    void CollectLive(std::vector<Component*>& out);
    void StructureChanged() {
        liveValid_ = false;
        startsPending_ = true;
    }
    void RunPendingStarts();
    void RunTasks();
    void ProcessDestroys();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void CreateComponent(Component& c);
    void SetComponentLive(Component& c, bool live);
    // Delivers creation/enable/disable after an activity change of the subtree at root.
    void RefreshActivity(GameObject& root);
    void Reparent(GameObject& child, Transform* newParent);
    void RemoveRoot(GameObject* object);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<TaskEntry> tasks_;
    std::vector<std::function<void()>> endOfFrame_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    std::vector<Component*> live_;
    // The live components that override each frame hook, in the same order; rebuilt with live_.
    std::vector<Component*> fixedTicking_, ticking_, lateTicking_;
    bool liveValid_ = false;
    bool startsPending_ = true;
    float fixedAccumulator_ = 0.f;
    int maxFixedSteps_ = 8;
    uint64_t fixedStepCount_ = 0;
};

}  // namespace ph
