// Pose sync: what game code changed goes into Bullet before a step or query, and dynamic poses
// come back after the step.

#include "platform/physics/physics_world_impl.h"
#include "platform/scene/assert.h"

namespace ph {

using namespace physics_detail;

BodyEntry* PhysicsWorld::Impl::FindOwner(const Collider& c) {
    if (c.kind() == ColliderKind::Mesh) return nullptr;  // meshes are always static
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (RigidBody* rb : t->gameObject().GetComponents<RigidBody>())
            if (rb->world_ == &owner) return bodyOf[rb];
    return nullptr;
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderEntry& e) {
    ++dispatcher.generation;
    if (e.inWorld) world.removeCollisionObject(e.object.get());
    e.inWorld = false;
}

void PhysicsWorld::Impl::Detach(ColliderEntry& e) {
    if (!e.attached) return;
    if (e.member) {
        std::erase(e.body->members, &e);
        e.body->dirty = true;
    } else {
        RemoveStandalone(e);
    }
    e.attached = false;
    e.member = false;
}

void PhysicsWorld::Impl::Place(ColliderEntry& e, BodyEntry* body, bool member) {
    if (e.attached && body == e.body && member == e.member) return;
    Detach(e);
    e.body = body;
    e.member = member;
    e.attached = true;
    if (member) {
        body->members.push_back(&e);
        body->dirty = true;
    }
    e.needsBuild = true;
}

void PhysicsWorld::Impl::Watch(ColliderEntry& e) {
    Transform& t = e.collider->transform();
    TransformWatch& w = watches[&t];
    if (w.users++ == 0) {
        w = TransformWatch{true, true, 0, 1};
        t.SetMoveFlag(&w.moved);
    }
    e.watch = &w;
}

void PhysicsWorld::Impl::Park(ColliderEntry& e) {
    if (e.parked) return;
    e.parked = true;
    if (e.watch->parked++ == 0) e.collider->transform().SetMoveGroupFlag(&parkedMoved);
}

void PhysicsWorld::Impl::Unpark(ColliderEntry& e) {
    if (!e.parked) return;
    e.parked = false;
    if (--e.watch->parked == 0) e.collider->transform().SetMoveGroupFlag(nullptr);
}

void PhysicsWorld::Impl::ParkOrKeep(ColliderEntry& e) {
    // What the walk would find of it next time, as long as its transform stays where it is and
    // nothing changes it: Quiet, and no standalone work (a static collider at rest has none). Its
    // transform was read or found unmoved just now, so its next move sets parkedMoved.
    if (!e.body && !e.moved && !e.fieldsChanged && !e.reposition && e.shape && !e.needsBuild &&
        e.fields.kind != ColliderKind::Mesh && e.attached && e.epoch == epoch)
        Park(e);
    else
        nextRestless.push_back(&e);
}

void PhysicsWorld::Impl::Unwatch(ColliderEntry& e) {
    if (!e.watch) return;
    Unpark(e);
    Transform& t = e.collider->transform();
    if (--e.watch->users == 0) {
        t.SetMoveFlag(nullptr);
        watches.erase(&t);
    }
    e.watch = nullptr;
}

bool PhysicsWorld::Impl::MayHaveMoved(ColliderEntry& e) {
    TransformWatch& w = *e.watch;
    if (w.lookedAt != syncCount) {
        w.lookedAt = syncCount;
        w.movedThisSync = w.moved;
        w.moved = false;  // the colliders on it read the pose below, so a later move sets it again
    }
    return w.movedThisSync;
}

void PhysicsWorld::Impl::UpdateCollider(ColliderEntry& e) {
    const Collider& c = *e.collider;
    const bool reposition = e.reposition;
    e.fieldsChanged = e.reposition = false;
    // A collider whose transform did not move keeps its pose and owner: only its own fields
    // (shape, trigger flag) can have changed.
    if (!reposition && e.attached && e.epoch == epoch && !MayHaveMoved(e)) {
        e.moved = false;
        if (e.member != (e.body && !c.isTrigger)) Place(e, e.body, e.body && !c.isTrigger);
        RefreshKey(e);
        if (e.member && e.needsBuild) e.body->dirty = true;
        return;
    }
    const uint64_t version = c.transform().version();
    if (reposition) e.syncedVersion = 0;  // the shape moved in its object: as if the object moved
    e.moved = version != e.syncedVersion;
    if (e.moved) e.scale = c.transform().lossyScale();
    // The owner is the nearest registered body up the chain: it changes only when the chain does
    // (a re-parent) or bodies come and go (the epoch).
    const uint64_t lineage = c.transform().lineageVersion();
    if (!e.attached || lineage != e.lineage || e.epoch != epoch) {
        e.epoch = epoch;
        e.lineage = lineage;
        BodyEntry* body = FindOwner(c);
        Place(e, body, body && !c.isTrigger);
    } else if (e.member != (e.body && !c.isTrigger)) {
        Place(e, e.body, e.body && !c.isTrigger);  // the trigger flag changed
    }
    RefreshKey(e);
    if (!e.member) return;
    if (e.needsBuild) {
        e.body->dirty = true;
    } else if (e.moved && !e.body->dirty) {
        btTransform rel;
        if (RelPose(e, rel, true) && !Near(rel, e.relPose)) {
            e.relPose = rel;
            MoveMember(*e.body, e);
        }
        e.syncedVersion = version;
    }
}

bool PhysicsWorld::Impl::RelPose(ColliderEntry& e, btTransform& out, bool inSync) {
    BodyEntry& b = *e.body;
    // A body's frame is the same for all its members while one sync walks them: made once.
    if (!inSync || b.frameSync != syncCount) {
        btTransform frame;
        b.frameOk = BodyFrame(*b.rb, frame);
        if (b.frameOk) b.frameInverse = frame.inverse();
        b.frameSync = inSync ? syncCount : 0;
    }
    btTransform shape;
    if (!b.frameOk || !ShapeFrame(*e.collider, shape)) {
        LogOnce(e.warned,
                "Collider on '" + e.collider->gameObject().name() + "': pose is not finite, ignored");
        return false;
    }
    out = b.frameInverse * shape;
    return true;
}

// A member moved within its body (an animated part): a compound takes the new child pose, a
// single shape moves the simulation frame with it.
void PhysicsWorld::Impl::MoveMember(BodyEntry& b, ColliderEntry& e) {
    if (!b.body || !b.inWorld) {
        b.dirty = true;
        return;
    }
    btRigidBody& body = *b.body;
    if (b.compound && body.getCollisionShape() == b.compound.get()) {
        PartsShape& compound = *b.compound;
        int i = e.childIndex;
        if (i < 0 || i >= compound.getNumChildShapes() || compound.getChildShape(i) != e.shape.get()) {
            b.dirty = true;
            return;
        }
        // The bounds wait until every moved child of this body is in place (FinishCompoundMoves).
        compound.MovePart(i, b.localFrameInverse * e.relPose);
        if (!b.boundsStale) {
            b.boundsStale = true;
            compoundsMoved.push_back(&b);
        }
        return;
    } else if (body.getCollisionShape() == e.shape.get()) {
        const btTransform frame = body.getWorldTransform() * b.localFrameInverse;
        b.SetLocalFrame(e.relPose);
        body.setWorldTransform(frame * b.localFrame);
        if (!b.rb->isKinematic) body.setInterpolationWorldTransform(frame * b.localFrame);
    } else {
        b.dirty = true;
        return;
    }
    world.updateSingleAabb(&body);
}

void PhysicsWorld::Impl::UpdateStandalone(ColliderEntry& e) {
    const Collider& c = *e.collider;
    if (e.needsBuild || !e.shape) {
        RemoveStandalone(e);
        BuildShape(e);
        if (!e.shape) return;
        btTransform pose;
        if (!ShapeFrame(c, pose)) {
            LogOnce(e.warned, "Collider on '" + c.gameObject().name() + "': pose is not finite, ignored");
            e.needsBuild = true;
            return;
        }
        if (!e.object) e.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *e.object;
        o.setCollisionShape(e.shape.get());
        e.tag = ObjectTag{e.body, c.isTrigger, false, LayerBit(c.layer), {}};
        o.setUserPointer(&e.tag);
        o.setWorldTransform(pose);
        o.setInterpolationWorldTransform(pose);
        if (c.isTrigger) {
            o.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o.forceActivationState(ISLAND_SLEEPING);
        }
        world.addCollisionObject(&o, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        e.inWorld = true;
        e.syncedVersion = c.transform().version();
        WakeTouching(e.id);
        return;
    }
    if (!e.moved) return;
    btTransform pose;
    if (!ShapeFrame(c, pose)) {
        LogOnce(e.warned, "Collider on '" + c.gameObject().name() + "': pose is not finite, ignored");
        return;
    }
    e.syncedVersion = c.transform().version();
    if (Near(pose, e.object->getWorldTransform())) return;
    e.object->setWorldTransform(pose);
    e.object->setInterpolationWorldTransform(pose);
    world.updateSingleAabb(e.object.get());
    if (!c.isTrigger) WakeTouching(e.id);
}

void PhysicsWorld::Impl::UpdateBodyPose(BodyEntry& b, bool stepping) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const uint64_t version = rb.transform().version();
    if (stepping && (rb.hasMovePosition_ || rb.hasMoveRotation_)) {
        btTransform frame = body.getWorldTransform() * b.localFrameInverse;
        if (rb.hasMovePosition_) frame.setOrigin(ToBt(rb.movePosition_));
        if (rb.hasMoveRotation_) frame.setRotation(ToBt(rb.moveRotation_));
        rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
        body.setWorldTransform(frame * b.localFrame);
        if (rb.isKinematic) {
            // Only the target: Bullet derives the sweep velocity from the last pose.
            b.kinematicMoved = true;
            b.kinematicTarget = frame;
        } else {
            body.setInterpolationWorldTransform(frame * b.localFrame);
            body.activate(true);
        }
        world.updateSingleAabb(&body);
    } else if (version != b.syncedVersion) {
        btTransform frame;
        if (!BodyFrame(rb, frame)) {
            LogOnce(b.warned, "RigidBody on '" + rb.gameObject().name() + "': pose is not finite, ignored");
            return;
        }
        const btTransform target = frame * b.localFrame;
        if (!Near(target, body.getWorldTransform())) {
            body.setWorldTransform(target);
            body.setInterpolationWorldTransform(target);
            if (!rb.isKinematic) body.activate(true);
            world.updateSingleAabb(&body);
        }
    }
    b.syncedVersion = version;
}

void PhysicsWorld::Impl::PushVelocity(BodyEntry& b, float dt) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const bool requested = rb.velocitySet_ || rb.angularVelocitySet_ || rb.force_ != Vec3(0.f) ||
                           rb.acceleration_ != Vec3(0.f) || rb.impulse_ != Vec3(0.f) ||
                           rb.velocityChange_ != Vec3(0.f);
    if (!rb.isKinematic && (requested || rb.drag > 0.f || rb.angularDrag > 0.f)) {
        Vec3 v = rb.velocitySet_ ? rb.velocity_ : FromBt(body.getLinearVelocity());
        Vec3 w = rb.angularVelocitySet_ ? rb.angularVelocity_ : FromBt(body.getAngularVelocity());
        v += (rb.force_ * dt + rb.impulse_) / b.mass + rb.acceleration_ * dt + rb.velocityChange_;
        v *= std::max(0.f, 1.f - std::max(0.f, rb.drag) * dt);
        w *= std::max(0.f, 1.f - std::max(0.f, rb.angularDrag) * dt);
        if (rb.freezeRotation) w = Vec3(0.f);
        if (IsFinite(v) && IsFinite(w)) {
            body.setLinearVelocity(ToBt(v));
            body.setAngularVelocity(ToBt(w));
        }
        if (requested) body.activate(true);
    }
    rb.velocitySet_ = rb.angularVelocitySet_ = false;
    rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0.f);
    if (rb.sleepRequest_ == RigidBody::SleepRequest::Sleep && !rb.isKinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setActivationState(ISLAND_SLEEPING);
    } else if (rb.sleepRequest_ == RigidBody::SleepRequest::Wake) {
        body.activate(true);
    }
    rb.sleepRequest_ = RigidBody::SleepRequest::None;
}

void PhysicsWorld::Impl::FinishCompoundMoves() {
    for (BodyEntry* b : compoundsMoved) {
        b->boundsStale = false;
        if (b->dirty || !b->compound || !b->body || !b->inWorld) continue;
        PartsShape& compound = *b->compound;
        compound.RecalculateBounds();
#if PH_ASSERTS
        // Bullet's own measure of every part must come to the very same bounds.
        const btVector3 lo = compound.localMin(), hi = compound.localMax();
        compound.recalculateLocalAabb();
        PH_ASSERT(lo == compound.localMin() && hi == compound.localMax());
#endif
        world.updateSingleAabb(b->body.get());
    }
    compoundsMoved.clear();
}

void PhysicsWorld::Impl::Sync(bool stepping) {
    ++syncCount;
    // Most standalone colliders neither moved nor changed: only the others need their objects
    // updated below, and only those under a body follow it after the step.
    standaloneWork.clear();
    auto look = [&](ColliderEntry& e) {
        if (Quiet(e))
            e.moved = false;
        else
            UpdateCollider(e);
        if (e.attached && !e.member && (e.needsBuild || !e.shape || e.moved || e.body))
            standaloneWork.push_back(&e);
        ParkOrKeep(e);
    };
    // The parked colliders are those the walk over every one would pass over (Quiet, nothing to
    // do): it is needed only when one of their transforms moved or colliders and bodies came or
    // went (the owners and the epoch change then).
    nextRestless.clear();
    if (parkedMoved || structureDirty) {
        parkedMoved = false;
        for (auto& [id, e] : colliders) look(*e);
    } else {
        for (ColliderEntry* e : restless) look(*e);
    }
    restless.swap(nextRestless);
    FinishCompoundMoves();
    for (auto& [id, b] : bodies) {
        RigidBody& rb = *b->rb;
        if (!(BodyKey{rb.isKinematic, rb.mass, rb.freezeRotation, rb.continuousCollision} == b->key))
            b->dirty = true;
        if (b->dirty && b->inWorld) {
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
        }
    }
    for (auto& [id, b] : bodies) {
        if (b->dirty || !b->body) RebuildBody(*b);
        if (!b->inWorld) continue;
        ApplyGravity(*b);
        UpdateBodyPose(*b, stepping);
    }
    gravityDirty = false;
    for (ColliderEntry* e : standaloneWork)
        if (e->attached && !e->member) UpdateStandalone(*e);
    std::erase_if(standaloneWork, [](const ColliderEntry* e) { return !e->body; });
    if (filtersDirty) {
        filtersDirty = false;
        for (auto& [id, e] : colliders)
            if (e->inWorld) world.refreshBroadphaseProxy(e->object.get());
        for (auto& [id, b] : bodies)
            if (b->inWorld) world.refreshBroadphaseProxy(b->body.get());
    }
    structureDirty = false;
}

void PhysicsWorld::Impl::SyncForQuery() {
    if (structureDirty) Sync(false);
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& [id, bp] : bodies) {
        BodyEntry& b = *bp;
        if (!b.inWorld) continue;
        RigidBody& rb = *b.rb;
        Transform& t = rb.transform();
        btRigidBody& body = *b.body;
        if (rb.isKinematic) {
            if (b.kinematicMoved) {
                b.kinematicMoved = false;
                t.SetPositionAndRotation(FromBt(b.kinematicTarget.getOrigin()),
                                         FromBt(b.kinematicTarget.getRotation()));
                MarkSynced(b);
            }
            continue;
        }
        const bool active = body.isActive();
        rb.sleeping_ = !active;
        if (!active && !b.wasActive) continue;
        b.wasActive = active;
        const btTransform frame = body.getWorldTransform() * b.localFrameInverse;
        if (!Finite(frame) || !std::isfinite(body.getLinearVelocity().length2())) {
            // Should never happen with checked inputs; put the body back where the game had it.
            Debug::LogError("RigidBody on '" + rb.gameObject().name() + "': simulation diverged, reset");
            btTransform reset;
            if (BodyFrame(rb, reset)) body.setWorldTransform(reset * b.localFrame);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        t.SetPosition(FromBt(frame.getOrigin()));
        if (!rb.freezeRotation) t.SetRotation(FromBt(frame.getRotation()));
        rb.velocity_ = FromBt(body.getLinearVelocity());
        rb.angularVelocity_ = FromBt(body.getAngularVelocity());
        MarkSynced(b);
    }
}

void PhysicsWorld::Impl::MarkSynced(BodyEntry& b) {
    b.syncedVersion = b.rb->transform().version();
    for (ColliderEntry* m : b.members) m->syncedVersion = m->collider->transform().version();
}

// Triggers below bodies follow the poses just written back.
void PhysicsWorld::Impl::FollowBodies() {
    for (ColliderEntry* e : standaloneWork) {
        if (!e->attached || e->member || !e->body || !e->inWorld) continue;
        e->moved = e->collider->transform().version() != e->syncedVersion;
        UpdateStandalone(*e);
    }
}

}  // namespace ph
