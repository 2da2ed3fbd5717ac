/*
 * Owns the objects, systems and tasks of a scene and runs them frame by frame. Objects are first
 * built unborn; Birth then marks a subtree and runs its creation hooks, and from there enabling,
 * starting, ticking and teardown follow flags kept on each component. A frame goes through starts,
 * fixed steps, ticks, tasks, late ticks, destroys and end-of-frame actions in that order. Hooks
 * may change the scene meanwhile, so the frame loops walk copies and test ReceivesEvents before
 * each hook, and Destroy only queues work for ProcessDestroys.
 */
#include "platform/scene/scene.h"

#include "platform/scene/assert.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/time.h"

#include <algorithm>

namespace ph {

Scene::Scene() = default;

Scene::~Scene() {
    tasks_.clear();
    // Objects go before the remaining systems, so destroy hooks run by Clear can still reach a
    // system.
    Clear(false);
    systemOrder_.clear();
    systems_.clear();
}

// Links the object into the hierarchy but leaves it unborn, so a caller can finish a whole subtree
// before Birth runs any hook. objects_ owns it; the hierarchy links are plain pointers.
GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, name);
    GameObject* raw = object.get();
    objects_.push_back(std::move(object));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

GameObject* Scene::NewObject(const std::string& name, Transform* parent) {
    GameObject* object = CreateObject(name, parent);
    if (!parent || parent->gameObject().isBorn()) Birth(*object);
    return object;
}

void Scene::Birth(GameObject& root) {
    StructureChanged();
    // Mark the whole subtree born first, so components that look around in their creation hook
    // find their siblings' objects consistent.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o->born_) continue;
        o->born_ = true;
        subtree.push_back(o);
        // Pushed in reverse so the stack pops children in sibling order and hooks run parent
        // first.
        for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : subtree) {
        // Objects inactive now stay born but uncreated; RefreshActivity creates their components
        // when they first become active.
        if (!o->activeInHierarchy()) continue;
        // Index loop: a creation hook may add components to its own object.
        for (size_t i = 0; i < o->components_.size(); ++i) CreateComponent(*o->components_[i]);
    }
}

void Scene::CreateComponent(Component& c) {
    if (c.created_ || c.pendingDestroy_) return;
    // Set before the hook, so a nested Birth or RefreshActivity can't create the component twice.
    c.created_ = true;
    StructureChanged();
    c.OnCreate();
    // Tested after OnCreate, which may have disabled the component or switched its object off.
    if (c.enabled_ && c.owner_->activeInHierarchy()) SetComponentLive(c, true);
}

void Scene::SetComponentLive(Component& c, bool live) {
    // Equal states return early and live_ changes before the hook, so OnEnable and OnDisable
    // alternate even when a hook calls back in here.
    if (c.live_ == live) return;
    c.live_ = live;
    StructureChanged();
    if (live)
        c.OnEnable();
    else
        c.OnDisable();
}

void Scene::RefreshActivity(GameObject& root) {
    StructureChanged();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // An unborn or dying object ends the walk of its branch; an unborn one gets its hooks from
        // Birth.
        if (!o->born_ || o->pendingDestroy_) continue;
        const bool active = o->activeInHierarchy();
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.pendingDestroy_) continue;
            if (active && !c.created_)
                CreateComponent(c);
            else if (c.created_)
                SetComponentLive(c, active && c.enabled_);
        }
        for (Transform* child : o->transform_.children_) stack.push_back(&child->gameObject());
    }
}

GameObject* Scene::Instantiate(const TemplateRef& blueprint, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    if (!blueprint) {
        Debug::LogWarning("Instantiate: empty template");
        return nullptr;
    }
    GameObject* root = blueprint->Build(*this, parent);
    if (!root) return nullptr;
    // The pose is set before Birth, so creation hooks already see it.
    root->transform().SetPositionAndRotation(position, rotation);
    if (!parent || parent->gameObject().isBorn()) Birth(*root);
    return root;
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->pendingDestroy_) return;
    if (delaySeconds > 0.f) {
        // Holds a Ref rather than a pointer: if the object dies before its time, the entry reads
        // empty and ProcessDestroys drops it.
        delayedDestroy_.push_back({object->ref(), Time::time() + delaySeconds});
        return;
    }
    // The object stays allocated until ProcessDestroys, but its own components stop receiving
    // events at once, because ReceivesEvents tests this flag.
    object->pendingDestroy_ = true;
    pendingDestroy_.push_back(object);
    StructureChanged();
}

void Scene::Destroy(Component* component) {
    if (!component || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    pendingComponentDestroy_.push_back(component);
    StructureChanged();
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(object);
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (object) object->root().keepAcrossLoads_ = true;
}

GameObject* Scene::Find(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name_ == name && !o->pendingDestroy_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* Scene::FindIncludingInactive(const std::string& name) const {
    for (auto& o : objects_)
        if (o->name_ == name && !o->pendingDestroy_) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->tag_ == tag && !o->pendingDestroy_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->tag_ == tag && !o->pendingDestroy_ && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// For "A/B/C" the head "A" is matched against the roots and "B/C" is searched below. Roots can
// share a name, so one without that child doesn't end the search. Inactive roots count too.
GameObject* Scene::FindByPath(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != head || r->pendingDestroy_) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform_.Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// Hooks earlier in a pass can disable or destroy a component, so callers ask again right before
// each call. Looks at the component and its own object, not at ancestors.
bool Scene::ReceivesEvents(const Component& c) {
    return c.created_ && c.live_ && !c.pendingDestroy_ && c.owner_ && !c.owner_->pendingDestroy_;
}

void Scene::CollectLive(std::vector<Component*>& out) {
    out.clear();
    // Reversed, like the children below, so the result lists each parent before its children, in
    // sibling order.
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // activeSelf_ is enough here: skipping an inactive object also skips everything below it.
        if (!o->activeSelf_ || !o->born_) continue;
        for (auto& c : o->components_)
            if (ReceivesEvents(*c)) out.push_back(c.get());
        const auto& kids = o->transform_.children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}

// Rebuilds the cached list and its three per-hook sublists together, so they agree and share
// hierarchy order. The next rebuild changes the returned list in place, so a loop that calls hooks
// must copy it.
const std::vector<Component*>& Scene::LiveComponents() {
    if (!liveValid_) {
        CollectLive(live_);
        fixedTicking_.clear();
        ticking_.clear();
        lateTicking_.clear();
        for (Component* c : live_) {
            if (c->frameHooks_ & kHookFixedTick) fixedTicking_.push_back(c);
            if (c->frameHooks_ & kHookTick) ticking_.push_back(c);
            if (c->frameHooks_ & kHookLateTick) lateTicking_.push_back(c);
        }
        liveValid_ = true;
    }
    return live_;
}

const std::vector<Component*>& Scene::LiveWithHook(ComponentHook hook) {
    LiveComponents();
    return hook == kHookFixedTick ? fixedTicking_ : hook == kHookTick ? ticking_ : lateTicking_;
}

void Scene::ForEachLiveComponent(const std::function<void(Component&)>& visit) {
    // A list of its own, so visit can cause live_ to be rebuilt without disturbing the loop.
    std::vector<Component*> live;
    CollectLive(live);
    for (Component* c : live)
        if (ReceivesEvents(*c)) visit(*c);
}

void Scene::RunPendingStarts() {
    // A start hook may instantiate objects whose starts must run too; loop until none are left.
    constexpr int kMaxRounds = 16;
    for (int round = 0; round < kMaxRounds && startsPending_; ++round) {
        // Cleared before the hooks run, so a request raised during OnStart survives and brings
        // another round.
        startsPending_ = false;
        bool any = false;
        std::vector<Component*> pending;
        for (Component* c : LiveComponents())
            if (!c->started_) pending.push_back(c);
        for (Component* c : pending) {
            if (c->started_ || !ReceivesEvents(*c)) continue;
            c->started_ = true;
            any = true;
            c->OnStart();
        }
        if (!any) return;
    }
    if (!startsPending_) return;
    // Start hooks that keep making objects whose starts make more: the rest wait for the next call.
    size_t waiting = 0;
    std::string first;
    for (Component* c : LiveComponents()) {
        if (c->started_ || !ReceivesEvents(*c)) continue;
        if (waiting++ == 0) first = c->gameObject().name();
    }
    if (waiting == 0) return;
    Debug::LogError("Scene: gave up starting components after " + std::to_string(kMaxRounds) +
                    " rounds, each start making more; " + std::to_string(waiting) +
                    " wait for the next frame (first on \"" + first + "\")");
}

void Scene::Frame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    for (SceneSystem* s : systemOrder_) s->BeginFrame();
    RunPendingStarts();

    const float step = Time::fixedDeltaTime();
    // Unused time carries over: with a step of 0.02 and 0.05 of frame time, two steps run and 0.01
    // waits for the next frame. The 1e-6 below lets a step run when rounding leaves the sum a hair
    // short.
    fixedAccumulator_ += Time::frameDeltaTime();
    int steps = 0;
    while (fixedAccumulator_ >= step - 1e-6f && Time::timeScale() > 0.f) {
        if (steps == maxFixedSteps_) {
            // Drops the backlog at the step limit, so one slow frame doesn't burden the following
            // ones with catching up.
            fixedAccumulator_ = 0.f;
            break;
        }
        Time::SetInFixedStep(true);
        // A copy: a hook may change the structure and so rebuild the lists.
        const std::vector<Component*> fixed = LiveWithHook(kHookFixedTick);
        for (Component* c : fixed)
            if (ReceivesEvents(*c)) c->OnFixedTick();
        for (SceneSystem* s : systemOrder_) s->FixedStep(step);
        Time::SetInFixedStep(false);
        fixedAccumulator_ -= step;
        ++steps;
        ++fixedStepCount_;
    }

    // Starts what the fixed steps brought in so it can tick this same frame; the started_ tests
    // below pass over components still waiting for their start.
    RunPendingStarts();
    std::vector<Component*> live = LiveWithHook(kHookTick);
    for (Component* c : live)
        if (ReceivesEvents(*c) && c->started_) c->OnTick();
    RunTasks();
    live = LiveWithHook(kHookLateTick);
    for (Component* c : live)
        if (ReceivesEvents(*c) && c->started_) c->OnLateTick();
    for (SceneSystem* s : systemOrder_) s->EndFrame();

    // Destroys come after EndFrame, so systems still find the objects queued this frame.
    ProcessDestroys();
    // Moved out first, so an action queued by another action runs at the end of the next frame.
    auto actions = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& action : actions) action();
}

void Scene::StartTask(Component* owner, Task task) {
    if (task.done()) return;
    // The first step runs inside this call; only a task with work left joins tasks_ and continues
    // in RunTasks.
    if (task.Step()) return;  // ran to completion synchronously
    // The token outlives the owner and tells RunTasks whether the owner pointer may still be
    // followed; a null owner makes an unbound task.
    tasks_.push_back({owner, owner ? owner->lifeToken() : nullptr, std::move(task)});
}

void Scene::StopTasks(const Component* owner) {
    std::erase_if(tasks_, [owner](const TaskEntry& e) { return e.owner == owner; });
}

void Scene::RunTasks() {
    const size_t count = tasks_.size();  // tasks started now wait for the next frame
    for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
        TaskEntry& e = tasks_[i];
        if (e.owner) {
            if (!e.ownerToken->alive || e.owner->pendingDestroy_) continue;
            if (!e.owner->owner_->activeInHierarchy()) continue;  // stopped below
        }
        Task task = std::move(e.task);
        const bool finished = task.Step();
        // Step may have appended tasks and moved the vector.
        tasks_[i].task = std::move(task);
        if (finished) tasks_[i].owner = nullptr, tasks_[i].ownerToken = nullptr;
    }
    // Tasks end with their owner, when their owner's object goes inactive, or when done.
    std::erase_if(tasks_, [](const TaskEntry& e) {
        if (e.task.done()) return true;
        if (!e.ownerToken) return false;
        // The token comes first: once it is dead the owner pointer must not be followed.
        return !e.ownerToken->alive || e.owner->pendingDestroy_ || !e.owner->owner_->activeInHierarchy();
    });
}

void Scene::ProcessDestroys() {
    const float now = Time::time();
    for (auto& d : delayedDestroy_)
        if (d.object && now >= d.at) Destroy(d.object.get());
    std::erase_if(delayedDestroy_, [now](const DelayedDestroy& d) { return !d.object || now >= d.at; });

    // Destroy hooks may destroy more; loop until quiet.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // Each pass takes the queues away whole; what hooks queue meanwhile lands in the emptied
        // members and gets the next pass.
        auto components = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (Component* c : components) DestroyComponentNow(c);
        auto objects = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (GameObject* o : objects) DestroyNow(o);
    }
}

void Scene::DestroyComponentNow(Component* c) {
    StructureChanged();
    GameObject* owner = c->owner_;
    // The owner may be gone already, taking c with it.
    auto it = std::find_if(objects_.begin(), objects_.end(), [owner](auto& p) { return p.get() == owner; });
    if (it == objects_.end()) return;
    auto& list = owner->components_;
    auto cit = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (cit == list.end()) return;
    // OnDisable comes before OnDestroy, and a component that was never created gets no OnDestroy.
    if (c->live_) SetComponentLive(*c, false);
    if (c->created_) c->OnDestroy();
    StopTasks(c);
    c->token_->alive = false;
    // Found again: the destroy hook may have added components and moved the list.
    cit = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    PH_ASSERT_MSG(cit != list.end(), "a component left its object's list during its own destroy hook");
    list.erase(cit);
}

void Scene::DestroyNow(GameObject* object) {
    StructureChanged();
    auto it = std::find_if(objects_.begin(), objects_.end(), [object](auto& p) { return p.get() == object; });
    // Only addresses are compared, so object may already be gone: with a parent and its child both
    // queued, freeing the parent takes the child too, and the child's own turn ends here.
    if (it == objects_.end()) return;

    // Children first, so a parent's destroy hook still sees a consistent (if emptied) subtree.
    std::vector<GameObject*> order;
    // Collected parent first and walked backwards below: for A with children B and C, and D under
    // B, order is A, C, B, D and hooks run D, B, C, A.
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (Transform* t : o->transform_.children_) stack.push_back(&t->gameObject());
    }
    for (auto rit = order.rbegin(); rit != order.rend(); ++rit) {
        GameObject* o = *rit;
        o->pendingDestroy_ = true;
        for (auto& c : o->components_) {
            if (c->live_) SetComponentLive(*c, false);
            if (c->created_ && !c->pendingDestroy_) {
                c->pendingDestroy_ = true;
                c->OnDestroy();
            }
            StopTasks(c.get());
            c->token_->alive = false;
        }
        // Refs read empty from here on, though the memory stays until the hooks of the whole
        // subtree have run.
        o->token_->alive = false;
    }
    // Unlink the subtree root, then free every object of it.
    if (Transform* parent = object->transform_.parent_)
        std::erase(parent->children_, &object->transform_);
    else
        RemoveRoot(object);
    for (GameObject* o : order) {
        // A queued destroy of the same object would otherwise leave a freed address in the queue.
        std::erase(pendingDestroy_, o);
        auto oit = std::find_if(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
        if (oit != objects_.end()) objects_.erase(oit);
    }
}

void Scene::RemoveRoot(GameObject* object) {
    [[maybe_unused]] const size_t removed = std::erase(roots_, object);
    PH_ASSERT_MSG(removed == 1, "an object without a parent was not among the scene's roots once");
}

void Scene::Reparent(GameObject& child, Transform* newParent) {
    StructureChanged();
    Transform& t = child.transform_;
    if (t.parent_) {
        [[maybe_unused]] const size_t removed = std::erase(t.parent_->children_, &t);
        PH_ASSERT_MSG(removed == 1, "a child was not among its parent's children once");
    } else {
        RemoveRoot(&child);
    }
    t.parent_ = newParent;
    t.NewLineage();
    if (newParent)
        newParent->children_.push_back(&t);
    else
        roots_.push_back(&child);
    // The new ancestors may differ in activity, so components are enabled or disabled to match; an
    // unborn child still waits for Birth.
    if (child.born_) RefreshActivity(child);
}

void Scene::Clear(bool keepKeepers) {
    StructureChanged();
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (!(keepKeepers && r->keepAcrossLoads_)) doomed.push_back(r);
    for (GameObject* r : doomed) {
        r->pendingDestroy_ = false;  // DestroyNow marks the subtree itself
        DestroyNow(r);
    }
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    delayedDestroy_.clear();
    for (auto it = systems_.begin(); it != systems_.end();) {
        if (it->second->belongsToContent()) {
            // systemOrder_ holds plain pointers to what systems_ owns, so the entry leaves it
            // before the system is freed.
            std::erase(systemOrder_, it->second.get());
            it = systems_.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(tasks_, [](const TaskEntry& e) { return e.ownerToken && !e.ownerToken->alive; });
}

// Takes over staging's objects and systems beside whatever this scene still holds. Objects move by
// unique_ptr, so their addresses and the links between them stay valid and only scene_ needs
// changing.
void Scene::Adopt(Scene& staging) {
    StructureChanged();
    std::vector<GameObject*> newRoots = staging.roots_;
    for (auto& o : staging.objects_) {
        o->scene_ = this;
        objects_.push_back(std::move(o));
    }
    staging.objects_.clear();
    staging.roots_.clear();
    for (GameObject* r : newRoots) roots_.push_back(r);
    // Walked in staging's order, which the systems keep among themselves; a system already here
    // under the same key is freed and its replacement goes to the end.
    for (SceneSystem* incoming : staging.systemOrder_) {
        auto it = std::find_if(staging.systems_.begin(), staging.systems_.end(),
                               [incoming](auto& kv) { return kv.second.get() == incoming; });
        PH_ASSERT_MSG(it != staging.systems_.end(),
                      "a system in the staging scene's order is not among its systems");
        if (auto old = systems_.find(it->first); old != systems_.end()) {
            std::erase(systemOrder_, old->second.get());
            systems_.erase(old);
        }
        incoming->scene_ = this;
        systemOrder_.push_back(incoming);
        systems_[it->first] = std::move(it->second);
    }
    staging.systems_.clear();
    staging.systemOrder_.clear();
    // Every creation of the new content before any of its starts: starts wait for the next frame.
    for (GameObject* r : newRoots) Birth(*r);
}

}  // namespace ph
