// Shapes from colliders, Bullet bodies from RigidBodies and their members.

#include "platform/physics/physics_world_impl.h"

namespace ph {

using namespace physics_detail;

// Reduces a collider to the values its shape is built from, with the scale already applied. Sizes
// lose their sign for all kinds but meshes: a box of size (1, 2, 3) at scale (2, 1, -1) gets dims
// (2, 2, 3).
ShapeKey PhysicsWorld::Impl::MakeKey(const Collider& c, const Vec3& scale) const {
    ShapeKey k;
    k.kind = c.kind();
    k.trigger = c.isTrigger;
    k.layer = std::clamp(c.layer, 0, 31);
    const Vec3 s = glm::abs(scale);
    switch (k.kind) {
        case ColliderKind::Box:
            k.dims = glm::abs(static_cast<const BoxCollider&>(c).size * s);
            break;
        case ColliderKind::Sphere: {
            const float r = static_cast<const SphereCollider&>(c).radius;
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale
            // (1, 3, 2) gives 1.5.
            k.dims = Vec3(std::abs(r) * std::max(s.x, std::max(s.y, s.z)), 0.f, 0.f);
            break;
        }
        case ColliderKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            k.axis = cap.direction >= 0 && cap.direction <= 2 ? cap.direction : 1;
            const float r = std::abs(cap.radius) * std::max(s[(k.axis + 1) % 3], s[(k.axis + 2) % 3]);
            // Holds the radius and the full height with caps; BuildShape takes the caps off.
            k.dims = Vec3(r, std::abs(cap.height) * s[k.axis], 0.f);
            break;
        }
        case ColliderKind::Mesh: {
            auto& mesh = static_cast<const MeshCollider&>(c);
            // The signed scale is kept because BuildMesh multiplies the vertices by it, so a
            // mirrored mesh stays mirrored.
            k.dims = scale;
            k.meshRevision = mesh.meshRevision();
            k.meshVertices = mesh.vertices.size();
            k.meshIndices = mesh.indices.size();
            break;
        }
    }
    return k;
}

// Copies the raw authored values, neither clamped nor scaled, for SameFields to compare against
// later. The two must cover the same fields, or a change would go unnoticed.
ShapeFields PhysicsWorld::Impl::FieldsOf(const Collider& c) {
    ShapeFields f;
    f.kind = c.kind();
    f.trigger = c.isTrigger;
    f.layer = c.layer;
    switch (f.kind) {
        case ColliderKind::Box: {
            const Vec3& size = static_cast<const BoxCollider&>(c).size;
            f.a = size.x, f.b = size.y, f.c = size.z;
            break;
        }
        case ColliderKind::Sphere:
            f.a = static_cast<const SphereCollider&>(c).radius;
            break;
        case ColliderKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            f.a = cap.radius, f.b = cap.height, f.axis = cap.direction;
            break;
        }
        case ColliderKind::Mesh: {
            auto& mesh = static_cast<const MeshCollider&>(c);
            f.meshRevision = mesh.meshRevision();
            f.meshVertices = mesh.vertices.size();
            f.meshIndices = mesh.indices.size();
            break;
        }
    }
    return f;
}

namespace {
// Whether c's fields are still those of f (whose kind is c's: a collider never changes kind).
// NaN sizes never compare equal: those keys are made again every time.
inline bool SameFields(const Collider& c, const ShapeFields& f) {
    if (c.isTrigger != f.trigger || c.layer != f.layer) return false;
    switch (f.kind) {
        case ColliderKind::Box: {
            const Vec3& size = static_cast<const BoxCollider&>(c).size;
            return size.x == f.a && size.y == f.b && size.z == f.c;
        }
        case ColliderKind::Sphere:
            return static_cast<const SphereCollider&>(c).radius == f.a;
        case ColliderKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            return cap.radius == f.a && cap.height == f.b && cap.direction == f.axis;
        }
        case ColliderKind::Mesh: {
            auto& mesh = static_cast<const MeshCollider&>(c);
            // The sizes reveal vertices or indices added or removed without MarkMeshChanged.
            // Moving a vertex in place shows only through the revision.
            return mesh.meshRevision() == f.meshRevision && mesh.vertices.size() == f.meshVertices &&
                   mesh.indices.size() == f.meshIndices;
        }
    }
    return false;
}
}  // namespace

// Works in two stages: a cheap comparison of raw fields and scale, then a comparison of full keys.
// Changing a capsule's direction from 1 to 7 fails the first, but both map to axis 1, so the key
// matches and the shape is kept. An entry without a shape is marked for building on every call.
void PhysicsWorld::Impl::RefreshKey(ColliderEntry& e) {
    if (e.shape && e.scale == e.keyScale && SameFields(*e.collider, e.fields)) return;
    e.fields = FieldsOf(*e.collider);
    e.keyScale = e.scale;
    const ShapeKey key = MakeKey(*e.collider, e.scale);
    if (!e.shape || !(key == e.key)) {
        e.key = key;
        e.needsBuild = true;
    }
}

void PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
    ++dispatcher.generation;
    e.shape.reset();
    // The mesh shape points into this array without owning it, so the shape has to go first.
    e.meshArray.reset();
    e.needsBuild = false;
    const ShapeKey& k = e.key;
    const Collider& c = *e.collider;
    // The entry is left without a shape, and RebuildBody passes over such members.
    if (!IsFinite(k.dims)) {
        LogOnce(e.warned, "Collider on '" + c.gameObject().name() + "': size is not finite, ignored");
        return;
    }
    switch (k.kind) {
        case ColliderKind::Box: {
            const Vec3 h = glm::max(k.dims * 0.5f, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(h));
            // Keeps the margin at a tenth of the thinnest half-size at most, so a thin box is not
            // swallowed by it: half-sizes (0.5, 0.05, 1) allow no more than 0.005.
            box->setMargin(std::min(kMaxBoxMargin, 0.1f * std::min(h.x, std::min(h.y, h.z))));
            e.shape = std::move(box);
            break;
        }
        case ColliderKind::Sphere:
            e.shape = std::make_unique<btSphereShape>(std::max(k.dims.x, kMinExtent));
            break;
        case ColliderKind::Capsule: {
            const float r = std::max(k.dims.x, kMinExtent);
            // Bullet wants the distance between the cap centres, not the full height: radius 0.5
            // and height 2 give 1. The clamped radius is used so that the two stay consistent.
            const float cylinder = std::max(0.f, k.dims.y - 2.f * r);
            if (k.axis == 0)
                e.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (k.axis == 2)
                e.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                e.shape = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ColliderKind::Mesh:
            BuildMesh(e, static_cast<const MeshCollider&>(c));
            break;
    }
    // Leads from a Bullet shape back to its entry, so the entry must keep its address while the
    // shape lives.
    if (e.shape) e.shape->setUserPointer(&e);
}

// Copies the mesh into the entry with the scale applied and builds the Bullet shape on that copy,
// so later edits to the collider's vectors cannot disturb a live shape.
void PhysicsWorld::Impl::BuildMesh(ColliderEntry& e, const MeshCollider& mesh) {
    const Vec3 s = e.key.dims;
    const int count = static_cast<int>(mesh.vertices.size());
    e.meshVertices.clear();
    e.meshIndices.clear();
    e.meshUv.clear();
    bool bad = false;
    for (const Vec3& v : mesh.vertices) {
        // A bad vertex is replaced rather than dropped, since removing it would shift the indices
        // of those after it. The triangles that use it are left out below.
        const Vec3 p = IsFinite(v) ? v * s : Vec3(0.f);
        bad |= !IsFinite(v);
        e.meshVertices.insert(e.meshVertices.end(), {p.x, p.y, p.z});
    }
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const int a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const bool ok = a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count &&
                        IsFinite(mesh.vertices[a]) && IsFinite(mesh.vertices[b]) &&
                        IsFinite(mesh.vertices[c]);
        if (ok)
            e.meshIndices.insert(e.meshIndices.end(), {a, b, c});
        else
            bad = true;
    }
    if (bad || mesh.indices.size() % 3 != 0)
        LogOnce(e.warned, "MeshCollider on '" + mesh.gameObject().name() + "': bad triangles skipped");
    // Any other uv count cannot be matched to the vertices, so the entry's uv stays empty.
    if (mesh.uv.size() == mesh.vertices.size()) e.meshUv = mesh.uv;
    // With no usable triangle the shape stays null, as for a non-finite size.
    if (e.meshIndices.empty()) return;
    // Bullet keeps pointers to these vectors instead of copying them. They must not be resized
    // until the shape and this array are gone, which BuildShape sees to before calling here.
    e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(e.meshIndices.size() / 3), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
        count, e.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true, true);
    shape->setMargin(0.f);
    e.shape = std::move(shape);
}

// World pose of the collider's shape frame (its centre, its object's rotation).
bool PhysicsWorld::Impl::ShapeFrame(const Collider& c, btTransform& out) {
    const Transform& t = c.transform();
    Vec3 offset(0.f);
    switch (c.kind()) {
        case ColliderKind::Box:
            offset = static_cast<const BoxCollider&>(c).center;
            break;
        case ColliderKind::Sphere:
            offset = static_cast<const SphereCollider&>(c).center;
            break;
        case ColliderKind::Capsule:
            offset = static_cast<const CapsuleCollider&>(c).center;
            break;
        case ColliderKind::Mesh:
            break;
    }
    // The centre offset goes through the full transform, scale included, while the pose holds only
    // position and rotation; the shape's own size already carries the scale.
    const Vec3 p = t.TransformPoint(offset);
    const Quat q = t.rotation();
    if (!IsFinite(p) || !IsFinite(q)) return false;
    out = MakePose(p, q);
    return true;
}

bool PhysicsWorld::Impl::BodyFrame(const RigidBody& rb, btTransform& out) {
    const Vec3 p = rb.transform().position();
    const Quat q = rb.transform().rotation();
    // On failure out is left unset, so callers have to check the result.
    if (!IsFinite(p) || !IsFinite(q)) return false;
    out = MakePose(p, q);
    return true;
}

// Replaces the Bullet body with a new one made from the current members and settings, carrying
// over pose and velocity from the old. The order matters: leave the world, save the motion, build
// the part shapes, choose the body's frame, then create and add the new body.
void PhysicsWorld::Impl::RebuildBody(BodyEntry& b) {
    ++dispatcher.generation;
    RigidBody& rb = *b.rb;
    btVector3 linear(0, 0, 0), angular(0, 0, 0);
    btTransform frame;
    bool haveFrame = false;  // from the simulation; a teleport since is pushed by UpdateBodyPose
    if (b.body) {
        // The world holds a plain pointer to the body, so it has to let go before the body and its
        // shapes are replaced.
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
        linear = b.body->getLinearVelocity();
        angular = b.body->getAngularVelocity();
        // The Bullet body sits at localFrame within the object, so the inverse recovers the
        // object's pose. Adding the new body applies the new localFrame in the same way.
        frame = b.body->getWorldTransform() * b.localFrameInverse;
        haveFrame = Finite(frame);
    }
    if (!haveFrame && !BodyFrame(rb, frame)) {
        LogOnce(b.warned, "RigidBody on '" + rb.gameObject().name() + "': pose is not finite, ignored");
        // The entry stays dirty and out of the world, as any old body was removed above.
        b.dirty = true;
        return;
    }

    std::vector<ColliderEntry*> solids;
    for (ColliderEntry* m : b.members) {
        // Parts are built here on demand; one that still has no shape or no valid relative pose is
        // left out of the body.
        if (m->needsBuild || !m->shape) BuildShape(*m);
        btTransform rel;
        if (!m->shape || !RelPose(*m, rel)) continue;
        m->relPose = rel;
        m->syncedVersion = m->collider->transform().version();
        solids.push_back(m);
    }

    b.compound.reset();
    btCollisionShape* shape = nullptr;
    // A lone part needs no compound: the body's frame is placed on the part itself, so Bullet uses
    // its shape directly.
    if (solids.size() == 1) {
        b.SetLocalFrame(solids[0]->relPose);
        shape = solids[0]->shape.get();
    } else {
        // Centre of the compound: volume-weighted centre of its parts.
        btVector3 centre(0, 0, 0);
        float total = 0.f;
        for (ColliderEntry* m : solids) {
            btVector3 lo, hi;
            m->shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 d = hi - lo;
            // The volume is that of the part's bounding box, and the floor keeps flat parts from
            // weighing nothing. Parts of volume 1 at x = 0 and 3 at x = 4 put the centre at x = 3.
            const float volume = std::max(d.x() * d.y() * d.z(), 1e-12f);
            centre += m->relPose.getOrigin() * volume;
            total += volume;
        }
        // A body without solid parts also comes this way: total stays 0, the centre stays at the
        // object's origin and the compound is empty.
        if (total > 0.f) centre /= total;
        b.SetLocalFrame(btTransform(btQuaternion::getIdentity(), centre));
        // No child tree: the few parts are walked in order, and an animated part moves without
        // re-inserting itself into a tree every step.
        b.compound = std::make_unique<PartsShape>(static_cast<int>(solids.size()));
        for (ColliderEntry* m : solids) {
            // Read before AddPart, when the count equals the index the new part will get.
            m->childIndex = b.compound->getNumChildShapes();
            b.compound->AddPart(b.localFrameInverse * m->relPose, m->shape.get());
        }
        shape = b.compound.get();
    }

    // Records the settings as authored, before the mass is corrected below.
    b.key = BodyKey{rb.isKinematic, rb.mass, rb.freezeRotation, rb.continuousCollision};
    b.mass = rb.mass;
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    if (!(b.mass > 0.f) || !std::isfinite(b.mass)) {
        LogOnce(b.warned, "RigidBody on '" + rb.gameObject().name() + "': mass must be > 0, using 1");
        b.mass = 1.f;
    }
    // Bullet treats mass 0 as immovable by forces, which a kinematic body needs; b.mass keeps the
    // real value.
    const float mass = rb.isKinematic ? 0.f : b.mass;
    btVector3 inertia(0, 0, 0);
    if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = frame * b.localFrame;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    body.setSleepingThresholds(kLinearSleep, kAngularSleep);
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);  // gravity is ours, per body
    if (rb.isKinematic) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved from outside, so it must not fall asleep and miss its new
        // poses.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setLinearVelocity(linear);
        // The angular factor below stops new spin only; spin carried over from the old body has to
        // be cleared here.
        body.setAngularVelocity(rb.freezeRotation ? btVector3(0, 0, 0) : angular);
    }
    body.setAngularFactor(rb.freezeRotation ? 0.f : 1.f);
    if (rb.continuousCollision && shape->isConvex()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 h = (hi - lo) * 0.5f;
        // Uses the thinnest half-size: half-sizes (0.5, 0.2, 1) give a threshold of 0.2 and a
        // swept sphere of radius 0.16, which fits inside the shape.
        const float r = std::max(std::min(h.x(), std::min(h.y(), h.z())), kMinExtent);
        // Sweeps only for a step longer than the half-size: a shorter one cannot carry the centre
        // past a surface, so the discrete contact pushes the body back out the way it came. A
        // creature pressed onto its wall (a spider's grip, gravity at rest) is not swept every step.
        body.setCcdMotionThreshold(r);
        body.setCcdSweptSphereRadius(0.8f * r);
    }
    // The body carries the layers of all its solid parts in one mask.
    uint32_t layers = 0;
    for (ColliderEntry* m : solids) layers |= LayerBit(m->collider->layer);
    b.tag = ObjectTag{&b, false, !rb.isKinematic, layers, {}};
    // Bullet gets the address of a member of the entry, so the entry must not move while the body
    // exists.
    body.setUserPointer(&b.tag);
    world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b.inWorld = true;
    b.dirty = false;
    SetBodyGravity(b);
    // Only a pose read from the transform counts as synced. After a pose taken from the simulation
    // the old version stays, so a transform change made meanwhile is still noticed.
    if (!haveFrame) b.syncedVersion = rb.transform().version();
}

void PhysicsWorld::Impl::ApplyGravity(BodyEntry& b) {
    const bool on = b.rb->useGravity && !b.rb->isKinematic;
    // gravityDirty forces the update when the flag for this body is unchanged. The body must
    // already exist, as it is used without a check.
    if (on == b.gravityOn && !gravityDirty) return;
    SetBodyGravity(b);
    // A sleeping body would otherwise hang in place under its new gravity.
    if (on) b.body->activate(true);
}

void PhysicsWorld::Impl::SetBodyGravity(BodyEntry& b) {
    b.gravityOn = b.rb->useGravity && !b.rb->isKinematic;
    // Bullet takes an acceleration here and applies the mass itself, so b.mass plays no part.
    b.body->setGravity(b.gravityOn ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
}

}  // namespace ph
