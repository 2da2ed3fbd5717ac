/*
 * Ties colliders and bodies to the simulation through entries found by id. Registering only
 * creates an entry and raises structureDirty; shapes and Bullet objects follow at the next Sync,
 * which a step, a query or SyncTransforms runs. Unregistering leaves the simulation at once, since
 * an entry must not outlive its component. Changes to the set of bodies also raise epoch, which
 * tells the sync that the owners cached in collider entries are stale.
 */
#include "platform/physics/physics_world_impl.h"

namespace ph {

using namespace physics_detail;

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), filter(o.ignoreMask_) {
    world.setGravity(ToBt(o.gravity_));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet then refreshes the bounds of active objects only, so code that moves a static or
    // sleeping one must call updateSingleAabb itself, as the sync does.
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world.getSolverInfo();
    // Split impulses for any penetration: Baumgarte correction would bounce centimetre bodies.
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = -0.0001f;
}

// Objects leave the world while their entries still exist: members are destroyed only after this
// body has run.
PhysicsWorld::Impl::~Impl() {
    for (auto& [id, b] : bodies)
        if (b->inWorld) world.removeRigidBody(b->body.get());
    for (auto& [id, e] : colliders)
        if (e->inWorld) world.removeCollisionObject(e->object.get());
}

// ---- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (scene teardown order) must not call back into it.
    for (auto& [id, e] : impl_->colliders) {
        // The transforms hold flag pointers into this world's state, which is freed with impl_
        // after this body.
        impl_->Unwatch(*e);
        e->collider->world_ = nullptr;
    }
    for (auto& [id, b] : impl_->bodies) b->rb->world_ = nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    // The negated test rejects NaN as well as zero and negative steps.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    Impl& s = *impl_;
    s.Sync(true);
    for (auto& [id, b] : s.bodies)
        if (b->inWorld) s.PushVelocity(*b, dt);
    // With zero substeps Bullet advances once by exactly dt, without accumulating time or
    // interpolating.
    s.world.stepSimulation(dt, 0);
    s.WriteBack();
    // Needs the transforms WriteBack has just written, and must precede CollectPairs so triggers
    // under bodies are tested where the bodies ended up.
    s.FollowBodies();
    s.Dispatch(s.CollectPairs());
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    if (!IsFinite(gravity)) {
        Debug::LogWarning("PhysicsWorld::SetGravity: not a finite value, ignored");
        return;
    }
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    impl_->gravityDirty = true;
    impl_->structureDirty = true;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogWarning("IgnoreLayerCollision: layers are 0..31");
        return;
    }
    if (ignore) {
        // Both halves are set because the getter reads only row a: for layers 3 and 5, bit 5 of
        // [3] and bit 3 of [5].
        ignoreMask_[a] |= 1u << b;
        ignoreMask_[b] |= 1u << a;
    } else {
        ignoreMask_[a] &= ~(1u << b);
        ignoreMask_[b] &= ~(1u << a);
    }
    impl_->filtersDirty = true;
    impl_->structureDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignoreMask_[a] >> b) & 1u;
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }

size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

// ---- registration ---------------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& c) {
    if (c.world_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->id = impl_->nextId++;
    e->collider = &c;
    c.world_ = this;
    c.physicsId_ = e->id;
    impl_->Watch(*e);
    impl_->colliders.emplace(e->id, std::move(e));
    impl_->structureDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    Impl& s = *impl_;
    auto it = s.colliders.find(c.physicsId_);
    c.world_ = nullptr;
    c.physicsId_ = 0;
    if (it == s.colliders.end()) return;
    ++s.dispatcher.generation;  // trigger memos may name it
    // Keeps the entry alive to the end of this call, as the exits below are delivered with it
    // after the map has let go of it.
    std::unique_ptr<ColliderEntry> gone = std::move(it->second);
    s.colliders.erase(it);
    ++s.colliderUnregisters;
    ColliderEntry& e = *gone;
    std::erase(s.standaloneWork, &e);
    std::erase(s.restless, &e);
    s.Unwatch(e);
    // Out of the simulation first: the body must drop the shape before it is freed.
    if (e.attached && e.member) {
        BodyEntry& body = *e.body;
        std::erase(body.members, &e);
        s.RebuildBody(body);
    } else {
        s.RemoveStandalone(e);
    }
    s.structureDirty = true;

    // Ended pairs are copied out and erased before any delivery, so event handlers cannot disturb
    // these loops.
    std::vector<Pair> ended;
    for (auto pit = s.pairs.begin(); pit != s.pairs.end();) {
        if (pit->second.lo == e.id || pit->second.hi == e.id) {
            ended.push_back(pit->second);
            pit = s.pairs.erase(pit);
        } else {
            ++pit;
        }
    }
    std::erase_if(s.pendingExits, [&](const Pair& p) {
        if (p.lo != e.id && p.hi != e.id) return false;
        ended.push_back(p);
        return true;
    });
    // A body that rested on the removed collider is woken, or it would stay asleep in mid-air.
    for (const Pair& p : ended) {
        if (ColliderEntry* other = s.Find(p.lo == e.id ? p.hi : p.lo))
            if (other->body && other->body->inWorld) other->body->body->activate(true);
        s.Deliver(p, Impl::Event::Exit, &e);
    }
}

void PhysicsWorld::ColliderChanged(Collider& c, bool movesShape) {
    // Read at the next sync, as the fields always were: a query before it sees the last step's shapes.
    Impl& s = *impl_;
    if (ColliderEntry* e = s.Find(c.physicsId_)) {
        e->fieldsChanged = true;
        // Accumulates until the sync clears it, so a later change that leaves the shape in place
        // does not cancel an earlier move.
        e->reposition |= movesShape;
        if (e->parked) {
            // Back into the walk, in id order.
            s.Unpark(*e);
            // Relies on restless being sorted by id: 7 goes into 2, 5, 9 just before the 9.
            auto at = std::lower_bound(s.restless.begin(), s.restless.end(), e->id,
                                       [](const ColliderEntry* r, int id) { return r->id < id; });
            s.restless.insert(at, e);
        }
    }
}

void PhysicsWorld::Register(RigidBody& rb) {
    if (rb.world_) return;
    auto b = std::make_unique<BodyEntry>();
    b->id = impl_->nextId++;
    b->rb = &rb;
    rb.world_ = this;
    rb.physicsId_ = b->id;
    impl_->bodyOf[&rb] = b.get();
    impl_->bodies.emplace(b->id, std::move(b));
    // Makes every collider look up its owner again, since this body may now be the nearest one
    // above it.
    ++impl_->epoch;
    impl_->structureDirty = true;
}

void PhysicsWorld::Unregister(RigidBody& rb) {
    Impl& s = *impl_;
    rb.world_ = nullptr;
    auto it = s.bodies.find(rb.physicsId_);
    rb.physicsId_ = 0;
    if (it == s.bodies.end()) return;
    BodyEntry& b = *it->second;
    ++s.dispatcher.generation;
    if (b.inWorld) s.world.removeRigidBody(b.body.get());
    // Its colliders become static (or join another body) at the next sync.
    for (auto& [id, e] : s.colliders) {
        if (e->body != &b) continue;
        if (!e->member) s.RemoveStandalone(*e);
        e->body = nullptr;
        // With attached cleared, the next Place skips Detach and so never touches the body freed
        // below.
        e->attached = false;
        e->member = false;
        e->needsBuild = true;
    }
    s.bodyOf.erase(&rb);
    s.bodies.erase(it);
    ++s.epoch;
    s.structureDirty = true;
}

}  // namespace ph
