#include "platform/physics/physics_world.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

// How our scene maps onto Bullet:
//  - a static solid collider, and every trigger collider, is a btCollisionObject of its own; a
//    trigger below a body follows its own transform, which the body's write-back moves;
//  - a RigidBody is one btRigidBody whose shape is its single solid collider or a compound of them.
//    The simulation frame is the body frame times `localFrame` (the single collider's pose, or the
//    compound's centre), so continuous collision can work on single convex shapes;
//  - every shape carries its ColliderEntry in its user pointer, every object its ObjectTag; which
//    pairs may meet is decided by our own broadphase filter (layers, static, trigger rules).
// Box shapes keep their margin inside the box, spheres and capsules are all margin; the margin of
// small boxes is kept at a millimetre or less so centimetre creatures sit on what they touch.

namespace ph {
namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform MakePose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

constexpr float kMaxBoxMargin = 0.001f;
constexpr float kMinExtent = 1e-5f;
constexpr float kLinearSleep = 0.005f;  // m/s: slow creatures must not fall asleep mid-walk
constexpr float kAngularSleep = 0.01f;  // rad/s

uint32_t LayerBit(int layer) { return 1u << static_cast<uint32_t>(std::clamp(layer, 0, 31)); }

bool LayersMeet(uint32_t a, uint32_t b, const std::array<uint32_t, 32>& ignore) {
    for (int i = 0; i < 32; ++i)
        if ((a & (1u << i)) && (b & ~ignore[i])) return true;
    return false;
}

bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

bool Near(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
    return std::abs(a.getRotation().dot(b.getRotation())) > 1.f - 1e-7f;
}

struct BodyEntry;

// What a btCollisionObject is to us; the broadphase filter reads it.
struct ObjectTag {
    BodyEntry* body = nullptr;  // the body object itself, or the body a trigger belongs to
    bool trigger = false;
    bool dynamic = false;  // a dynamic body's own object
    uint32_t layers = 0;
};

// What a shape was built from; a change rebuilds it.
struct ShapeKey {
    ColliderKind kind = ColliderKind::Box;
    Vec3 dims{0.f};
    int axis = 1;
    uint64_t meshRevision = 0;
    size_t meshVertices = 0, meshIndices = 0;
    bool trigger = false;
    int layer = 0;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderEntry {
    int id = 0;
    Collider* collider = nullptr;
    BodyEntry* body = nullptr;  // owner; null = static
    bool attached = false;      // placed as a member of `body` or as a standalone object
    bool member = false;        // part of the body's shape (a solid collider under a body)
    ShapeKey key;
    std::unique_ptr<btCollisionShape> shape;
    bool needsBuild = true;
    // Triangle mesh storage (the shape points into it) and what raycasts need to report uv.
    std::vector<float> meshVertices;
    std::vector<int> meshIndices;
    std::vector<Vec2> meshUv;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    // Standalone object.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    ObjectTag tag;
    btTransform relPose = btTransform::getIdentity();  // member: shape frame in the body frame
    Vec3 scale{1.f};
    uint64_t syncedVersion = 0;
    uint64_t epoch = 0;
    bool moved = false;
    bool warned = false;
};

struct BodyKey {
    bool kinematic = false;
    float mass = 1.f;
    bool freezeRotation = false;
    bool continuous = false;
    bool operator==(const BodyKey&) const = default;
};

struct BodyEntry {
    int id = 0;
    RigidBody* rb = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btTransform localFrame = btTransform::getIdentity();
    std::vector<ColliderEntry*> members;
    ObjectTag tag;
    BodyKey key;
    bool dirty = true;
    bool inWorld = false;
    bool gravityOn = false;
    bool wasActive = false;
    bool kinematicMoved = false;  // MovePosition / MoveRotation to write back after the step
    btTransform kinematicTarget = btTransform::getIdentity();
    uint64_t syncedVersion = 0;
    float mass = 1.f;
    bool warned = false;
};

// One touching pair, seen from the collider with the lower id ("lo").
struct Pair {
    int lo = 0, hi = 0;
    bool trigger = false;
    Vec3 pointOnLo{0.f}, pointOnHi{0.f};
    Vec3 normal{0.f};  // from hi towards lo
    float separation = 0.f;
};

uint64_t PairKey(int a, int b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | static_cast<uint32_t>(std::max(a, b));
}

const ObjectTag* TagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

// The collider behind a contact or ray result: compound children by index.
ColliderEntry* ResolveCollider(const btCollisionObject* o, int index) {
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(s);
        if (index < 0 || index >= compound->getNumChildShapes()) return nullptr;
        s = compound->getChildShape(index);
    }
    return static_cast<ColliderEntry*>(s->getUserPointer());
}

// Wrappers of compound children carry the child shape; triangles of a mesh a temporary one.
ColliderEntry* ResolveCollider(const btCollisionObjectWrapper* w) {
    if (auto* e = static_cast<ColliderEntry*>(w->getCollisionShape()->getUserPointer())) return e;
    return ResolveCollider(w->getCollisionObject(), w->m_index);
}

class PairFilter : public btOverlapFilterCallback {
public:
    explicit PairFilter(const std::array<uint32_t, 32>& ignore) : ignore_(ignore) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectTag* a = TagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        const ObjectTag* b = TagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        if (a->body && a->body == b->body) return false;
        if (!a->body && !b->body) return false;  // static meets static: never
        // Solid pairs need a dynamic side; trigger pairs a body on either side (checked above).
        if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
        return LayersMeet(a->layers, b->layers, ignore_);
    }

private:
    const std::array<uint32_t, 32>& ignore_;
};

void LogOnce(bool& warned, const std::string& line) {
    if (warned) return;
    warned = true;
    Debug::LogWarning(line);
}

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& o) : owner(o), filter(o.ignoreMask_) {
        world.setGravity(ToBt(o.gravity_));
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setForceUpdateAllAabbs(false);
        btContactSolverInfo& info = world.getSolverInfo();
        // Split impulses for any penetration: Baumgarte correction would bounce centimetre bodies.
        info.m_splitImpulse = 1;
        info.m_splitImpulsePenetrationThreshold = -0.0001f;
    }
    ~Impl() {
        for (auto& [id, b] : bodies)
            if (b->inWorld) world.removeRigidBody(b->body.get());
        for (auto& [id, e] : colliders)
            if (e->inWorld) world.removeCollisionObject(e->object.get());
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    std::map<int, std::unique_ptr<ColliderEntry>> colliders;  // by id: a deterministic order
    std::map<int, std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const RigidBody*, BodyEntry*> bodyOf;
    std::map<uint64_t, Pair> pairs;  // this step's touching pairs
    std::vector<Pair> pendingExits;  // ended this step, exits not yet delivered
    int nextId = 1;
    uint64_t epoch = 1;  // bumps when bodies come and go: colliders look for their owner again
    bool structureDirty = true;
    bool filtersDirty = false;
    bool gravityDirty = false;

    ColliderEntry* Find(int id) {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    // ---- shapes -------------------------------------------------------------------------------

    ShapeKey MakeKey(const Collider& c, const Vec3& scale) const {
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
                k.dims = Vec3(std::abs(r) * std::max(s.x, std::max(s.y, s.z)), 0.f, 0.f);
                break;
            }
            case ColliderKind::Capsule: {
                auto& cap = static_cast<const CapsuleCollider&>(c);
                k.axis = cap.direction >= 0 && cap.direction <= 2 ? cap.direction : 1;
                const float r = std::abs(cap.radius) * std::max(s[(k.axis + 1) % 3], s[(k.axis + 2) % 3]);
                k.dims = Vec3(r, std::abs(cap.height) * s[k.axis], 0.f);
                break;
            }
            case ColliderKind::Mesh: {
                auto& mesh = static_cast<const MeshCollider&>(c);
                k.dims = scale;
                k.meshRevision = mesh.meshRevision();
                k.meshVertices = mesh.vertices.size();
                k.meshIndices = mesh.indices.size();
                break;
            }
        }
        return k;
    }

    void BuildShape(ColliderEntry& e) {
        e.shape.reset();
        e.meshArray.reset();
        e.needsBuild = false;
        const ShapeKey& k = e.key;
        const Collider& c = *e.collider;
        if (!IsFinite(k.dims)) {
            LogOnce(e.warned, "Collider on '" + c.gameObject().name() + "': size is not finite, ignored");
            return;
        }
        switch (k.kind) {
            case ColliderKind::Box: {
                const Vec3 h = glm::max(k.dims * 0.5f, Vec3(kMinExtent));
                auto box = std::make_unique<btBoxShape>(ToBt(h));
                box->setMargin(std::min(kMaxBoxMargin, 0.1f * std::min(h.x, std::min(h.y, h.z))));
                e.shape = std::move(box);
                break;
            }
            case ColliderKind::Sphere:
                e.shape = std::make_unique<btSphereShape>(std::max(k.dims.x, kMinExtent));
                break;
            case ColliderKind::Capsule: {
                const float r = std::max(k.dims.x, kMinExtent);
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
        if (e.shape) e.shape->setUserPointer(&e);
    }

    void BuildMesh(ColliderEntry& e, const MeshCollider& mesh) {
        const Vec3 s = e.key.dims;
        const int count = static_cast<int>(mesh.vertices.size());
        e.meshVertices.clear();
        e.meshIndices.clear();
        e.meshUv.clear();
        bool bad = false;
        for (const Vec3& v : mesh.vertices) {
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
        if (mesh.uv.size() == mesh.vertices.size()) e.meshUv = mesh.uv;
        if (e.meshIndices.empty()) return;
        e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(e.meshIndices.size() / 3), e.meshIndices.data(),
            3 * static_cast<int>(sizeof(int)), count, e.meshVertices.data(),
            3 * static_cast<int>(sizeof(float)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true, true);
        shape->setMargin(0.f);
        e.shape = std::move(shape);
    }

    // World pose of the collider's shape frame (its centre, its object's rotation).
    static bool ShapeFrame(const Collider& c, btTransform& out) {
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
        const Vec3 p = t.TransformPoint(offset);
        const Quat q = t.rotation();
        if (!IsFinite(p) || !IsFinite(q)) return false;
        out = MakePose(p, q);
        return true;
    }

    static bool BodyFrame(const RigidBody& rb, btTransform& out) {
        const Vec3 p = rb.transform().position();
        const Quat q = rb.transform().rotation();
        if (!IsFinite(p) || !IsFinite(q)) return false;
        out = MakePose(p, q);
        return true;
    }

    // ---- placing colliders ----------------------------------------------------------------------

    BodyEntry* FindOwner(const Collider& c) {
        if (c.kind() == ColliderKind::Mesh) return nullptr;  // meshes are always static
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (RigidBody* rb : t->gameObject().GetComponents<RigidBody>())
                if (rb->world_ == &owner) return bodyOf[rb];
        return nullptr;
    }

    void RemoveStandalone(ColliderEntry& e) {
        if (e.inWorld) world.removeCollisionObject(e.object.get());
        e.inWorld = false;
    }

    void Detach(ColliderEntry& e) {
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

    void Place(ColliderEntry& e, BodyEntry* body, bool member) {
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

    void UpdateCollider(ColliderEntry& e) {
        const Collider& c = *e.collider;
        const uint64_t version = c.transform().version();
        e.moved = version != e.syncedVersion;
        if (e.moved) e.scale = c.transform().lossyScale();
        if (!e.attached || e.moved || e.epoch != epoch) {
            e.epoch = epoch;
            BodyEntry* body = FindOwner(c);
            Place(e, body, body && !c.isTrigger);
        } else if (e.member != (e.body && !c.isTrigger)) {
            Place(e, e.body, e.body && !c.isTrigger);  // the trigger flag changed
        }
        const ShapeKey key = MakeKey(c, e.scale);
        if (!e.shape || !(key == e.key)) {
            e.key = key;
            e.needsBuild = true;
        }
        if (!e.member) return;
        if (e.needsBuild) {
            e.body->dirty = true;
        } else if (e.moved && !e.body->dirty) {
            btTransform rel;
            if (RelPose(e, rel) && !Near(rel, e.relPose)) {
                e.relPose = rel;
                MoveMember(*e.body, e);
            }
            e.syncedVersion = version;
        }
    }

    bool RelPose(ColliderEntry& e, btTransform& out) {
        btTransform body, shape;
        if (!BodyFrame(*e.body->rb, body) || !ShapeFrame(*e.collider, shape)) {
            LogOnce(e.warned,
                    "Collider on '" + e.collider->gameObject().name() + "': pose is not finite, ignored");
            return false;
        }
        out = body.inverse() * shape;
        return true;
    }

    // A member moved within its body (an animated part): a compound takes the new child pose, a
    // single shape moves the simulation frame with it.
    void MoveMember(BodyEntry& b, ColliderEntry& e) {
        if (!b.body || !b.inWorld) {
            b.dirty = true;
            return;
        }
        btRigidBody& body = *b.body;
        if (b.compound && body.getCollisionShape() == b.compound.get()) {
            for (int i = 0; i < b.compound->getNumChildShapes(); ++i)
                if (b.compound->getChildShape(i) == e.shape.get())
                    b.compound->updateChildTransform(i, b.localFrame.inverse() * e.relPose, true);
        } else if (body.getCollisionShape() == e.shape.get()) {
            const btTransform frame = body.getWorldTransform() * b.localFrame.inverse();
            b.localFrame = e.relPose;
            body.setWorldTransform(frame * b.localFrame);
            if (!b.rb->isKinematic) body.setInterpolationWorldTransform(frame * b.localFrame);
        } else {
            b.dirty = true;
            return;
        }
        world.updateSingleAabb(&body);
    }

    void UpdateStandalone(ColliderEntry& e) {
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
            e.tag = ObjectTag{e.body, c.isTrigger, false, LayerBit(c.layer)};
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

    // Bodies resting on something that moved or vanished must notice.
    void WakeTouching(int colliderId) {
        for (auto& [key, p] : pairs) {
            if (p.lo != colliderId && p.hi != colliderId) continue;
            if (ColliderEntry* other = Find(p.lo == colliderId ? p.hi : p.lo))
                if (other->body && other->body->inWorld) other->body->body->activate(true);
        }
    }

    // ---- bodies ---------------------------------------------------------------------------------

    void RebuildBody(BodyEntry& b) {
        RigidBody& rb = *b.rb;
        btVector3 linear(0, 0, 0), angular(0, 0, 0);
        btTransform frame;
        bool haveFrame = false;  // from the simulation; a teleport since is pushed by UpdateBodyPose
        if (b.body) {
            if (b.inWorld) world.removeRigidBody(b.body.get());
            b.inWorld = false;
            linear = b.body->getLinearVelocity();
            angular = b.body->getAngularVelocity();
            frame = b.body->getWorldTransform() * b.localFrame.inverse();
            haveFrame = Finite(frame);
        }
        if (!haveFrame && !BodyFrame(rb, frame)) {
            LogOnce(b.warned, "RigidBody on '" + rb.gameObject().name() + "': pose is not finite, ignored");
            b.dirty = true;
            return;
        }

        std::vector<ColliderEntry*> solids;
        for (ColliderEntry* m : b.members) {
            if (m->needsBuild || !m->shape) BuildShape(*m);
            btTransform rel;
            if (!m->shape || !RelPose(*m, rel)) continue;
            m->relPose = rel;
            m->syncedVersion = m->collider->transform().version();
            solids.push_back(m);
        }

        b.compound.reset();
        btCollisionShape* shape = nullptr;
        if (solids.size() == 1) {
            b.localFrame = solids[0]->relPose;
            shape = solids[0]->shape.get();
        } else {
            // Centre of the compound: volume-weighted centre of its parts.
            btVector3 centre(0, 0, 0);
            float total = 0.f;
            for (ColliderEntry* m : solids) {
                btVector3 lo, hi;
                m->shape->getAabb(btTransform::getIdentity(), lo, hi);
                const btVector3 d = hi - lo;
                const float volume = std::max(d.x() * d.y() * d.z(), 1e-12f);
                centre += m->relPose.getOrigin() * volume;
                total += volume;
            }
            if (total > 0.f) centre /= total;
            b.localFrame = btTransform(btQuaternion::getIdentity(), centre);
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(solids.size()));
            for (ColliderEntry* m : solids)
                b.compound->addChildShape(b.localFrame.inverse() * m->relPose, m->shape.get());
            shape = b.compound.get();
        }

        b.key = BodyKey{rb.isKinematic, rb.mass, rb.freezeRotation, rb.continuousCollision};
        b.mass = rb.mass;
        if (!(b.mass > 0.f) || !std::isfinite(b.mass)) {
            LogOnce(b.warned, "RigidBody on '" + rb.gameObject().name() + "': mass must be > 0, using 1");
            b.mass = 1.f;
        }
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
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setLinearVelocity(linear);
            body.setAngularVelocity(rb.freezeRotation ? btVector3(0, 0, 0) : angular);
        }
        body.setAngularFactor(rb.freezeRotation ? 0.f : 1.f);
        if (rb.continuousCollision && shape->isConvex()) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 h = (hi - lo) * 0.5f;
            const float r = std::max(std::min(h.x(), std::min(h.y(), h.z())), kMinExtent);
            body.setCcdMotionThreshold(0.5f * r);
            body.setCcdSweptSphereRadius(0.8f * r);
        }
        uint32_t layers = 0;
        for (ColliderEntry* m : solids) layers |= LayerBit(m->collider->layer);
        b.tag = ObjectTag{&b, false, !rb.isKinematic, layers};
        body.setUserPointer(&b.tag);
        world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        b.inWorld = true;
        b.dirty = false;
        SetBodyGravity(b);
        if (!haveFrame) b.syncedVersion = rb.transform().version();
    }

    void ApplyGravity(BodyEntry& b) {
        const bool on = b.rb->useGravity && !b.rb->isKinematic;
        if (on == b.gravityOn && !gravityDirty) return;
        SetBodyGravity(b);
        if (on) b.body->activate(true);
    }

    void SetBodyGravity(BodyEntry& b) {
        b.gravityOn = b.rb->useGravity && !b.rb->isKinematic;
        b.body->setGravity(b.gravityOn ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
    }

    void UpdateBodyPose(BodyEntry& b, bool stepping) {
        RigidBody& rb = *b.rb;
        btRigidBody& body = *b.body;
        const uint64_t version = rb.transform().version();
        if (stepping && (rb.hasMovePosition_ || rb.hasMoveRotation_)) {
            btTransform frame = body.getWorldTransform() * b.localFrame.inverse();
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
                LogOnce(b.warned,
                        "RigidBody on '" + rb.gameObject().name() + "': pose is not finite, ignored");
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

    void PushVelocity(BodyEntry& b, float dt) {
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

    // ---- the step -------------------------------------------------------------------------------

    void Sync(bool stepping) {
        for (auto& [id, e] : colliders) UpdateCollider(*e);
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
        for (auto& [id, e] : colliders)
            if (e->attached && !e->member) UpdateStandalone(*e);
        if (filtersDirty) {
            filtersDirty = false;
            for (auto& [id, e] : colliders)
                if (e->inWorld) world.refreshBroadphaseProxy(e->object.get());
            for (auto& [id, b] : bodies)
                if (b->inWorld) world.refreshBroadphaseProxy(b->body.get());
        }
        structureDirty = false;
    }

    void SyncForQuery() {
        if (structureDirty) Sync(false);
    }

    void WriteBack() {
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
            const btTransform frame = body.getWorldTransform() * b.localFrame.inverse();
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

    void MarkSynced(BodyEntry& b) {
        b.syncedVersion = b.rb->transform().version();
        for (ColliderEntry* m : b.members) m->syncedVersion = m->collider->transform().version();
    }

    // Triggers below bodies follow the poses just written back.
    void FollowBodies() {
        for (auto& [id, e] : colliders) {
            if (!e->attached || e->member || !e->body || !e->inWorld) continue;
            e->moved = e->collider->transform().version() != e->syncedVersion;
            UpdateStandalone(*e);
        }
    }

    std::map<uint64_t, Pair> CollectPairs() {
        std::map<uint64_t, Pair> found;
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                ColliderEntry* a = ResolveCollider(m->getBody0(), pt.m_index0);
                ColliderEntry* b = ResolveCollider(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b || (a->body && a->body == b->body)) continue;
                const bool trigger = a->collider->isTrigger || b->collider->isTrigger;
                // Triggers: the shapes really overlap. Solids: touching within the contact distance.
                if (pt.getDistance() > (trigger ? 0.f : kContactDistance)) continue;
                if (!LayersMeet(LayerBit(a->key.layer), LayerBit(b->key.layer), owner.ignoreMask_)) continue;
                const uint64_t key = PairKey(a->id, b->id);
                if (found.count(key)) continue;
                Pair p;
                p.trigger = trigger;
                p.separation = pt.getDistance();
                const Vec3 onA = FromBt(pt.getPositionWorldOnA()), onB = FromBt(pt.getPositionWorldOnB());
                const Vec3 normalOnB = SafeNormalize(FromBt(pt.m_normalWorldOnB));  // from b towards a
                if (a->id < b->id) {
                    p.lo = a->id, p.hi = b->id, p.pointOnLo = onA, p.pointOnHi = onB, p.normal = normalOnB;
                } else {
                    p.lo = b->id, p.hi = a->id, p.pointOnLo = onB, p.pointOnHi = onA, p.normal = -normalOnB;
                }
                found.emplace(key, p);
            }
        }
        return found;
    }

    // The components that hear about a collider: on its object and on its body's object. Objects
    // that are going away (inactive, being destroyed) hear nothing.
    static std::vector<Component*> Listeners(Collider& c, GameObject* bodyObject) {
        std::vector<Component*> out;
        auto add = [&](GameObject& o) {
            if (!o.activeInHierarchy() || o.isPendingDestroy()) return;
            for (auto& comp : o.components())
                if (Scene::ReceivesEvents(*comp)) out.push_back(comp.get());
        };
        add(c.gameObject());
        if (bodyObject && bodyObject != &c.gameObject()) add(*bodyObject);
        return out;
    }

    enum class Event { Stay, Exit, Enter };

    // Delivers one pair's event to both sides. `gone` is a collider being unregistered right now
    // (no longer in the map, still alive); every other side must still be registered.
    void Deliver(const Pair& p, Event ev, ColliderEntry* gone = nullptr) {
        struct Side {
            Collider* collider;
            GameObject* bodyObject;
            int id;
        };
        auto side = [&](int id) -> std::optional<Side> {
            if (gone && gone->id == id)
                return Side{gone->collider, gone->body ? &gone->body->rb->gameObject() : nullptr, id};
            ColliderEntry* e = Find(id);
            if (!e) return std::nullopt;
            return Side{e->collider, e->body ? &e->body->rb->gameObject() : nullptr, id};
        };
        auto alive = [&](int id) { return (gone && gone->id == id) || Find(id) != nullptr; };
        for (int pass = 0; pass < 2; ++pass) {
            const int self = pass == 0 ? p.lo : p.hi, other = pass == 0 ? p.hi : p.lo;
            auto me = side(self), them = side(other);
            if (!me || !them) return;
            ContactInfo info;
            info.collider = them->collider;
            info.thisCollider = me->collider;
            info.point = pass == 0 ? p.pointOnHi : p.pointOnLo;
            info.normal = pass == 0 ? p.normal : -p.normal;
            info.separation = p.separation;
            for (Component* c : Listeners(*me->collider, me->bodyObject)) {
                if (!alive(self) || !alive(other)) return;
                if (!Scene::ReceivesEvents(*c)) continue;
                if (p.trigger) {
                    if (ev == Event::Enter) c->OnTriggerEnter(*them->collider);
                    if (ev == Event::Stay) c->OnTriggerStay(*them->collider);
                    if (ev == Event::Exit) c->OnTriggerExit(*them->collider);
                } else {
                    if (ev == Event::Stay) c->OnContactStay(info);
                    if (ev == Event::Exit) c->OnContactExit(info);
                }
            }
        }
    }

    void Dispatch(std::map<uint64_t, Pair> found) {
        std::map<uint64_t, Pair> previous = std::move(pairs);
        pairs = std::move(found);
        pendingExits.clear();
        for (auto& [key, p] : previous)
            if (!pairs.count(key)) pendingExits.push_back(p);
        std::vector<std::pair<uint64_t, bool>> order;  // key, is new
        order.reserve(pairs.size());
        for (auto& [key, p] : pairs) order.push_back({key, !previous.count(key)});
        for (auto [key, isNew] : order) {
            auto it = pairs.find(key);
            if (it == pairs.end()) continue;  // a side went away during an earlier hook
            const Pair p = it->second;
            if (p.trigger && isNew) Deliver(p, Event::Enter);
            if (pairs.count(key)) Deliver(p, Event::Stay);
        }
        while (!pendingExits.empty()) {
            const Pair p = pendingExits.front();
            pendingExits.erase(pendingExits.begin());
            Deliver(p, Event::Exit);
        }
    }
};

// ---- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world (scene teardown order) must not call back into it.
    for (auto& [id, e] : impl_->colliders) e->collider->world_ = nullptr;
    for (auto& [id, b] : impl_->bodies) b->rb->world_ = nullptr;
}

void PhysicsWorld::FixedStep(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt)) return;
    Impl& s = *impl_;
    s.Sync(true);
    for (auto& [id, b] : s.bodies)
        if (b->inWorld) s.PushVelocity(*b, dt);
    s.world.stepSimulation(dt, 0);
    s.WriteBack();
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
    impl_->colliders.emplace(e->id, std::move(e));
    impl_->structureDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    Impl& s = *impl_;
    auto it = s.colliders.find(c.physicsId_);
    c.world_ = nullptr;
    c.physicsId_ = 0;
    if (it == s.colliders.end()) return;
    std::unique_ptr<ColliderEntry> gone = std::move(it->second);
    s.colliders.erase(it);
    ColliderEntry& e = *gone;
    // Out of the simulation first: the body must drop the shape before it is freed.
    if (e.attached && e.member) {
        BodyEntry& body = *e.body;
        std::erase(body.members, &e);
        s.RebuildBody(body);
    } else {
        s.RemoveStandalone(e);
    }
    s.structureDirty = true;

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
    for (const Pair& p : ended) {
        if (ColliderEntry* other = s.Find(p.lo == e.id ? p.hi : p.lo))
            if (other->body && other->body->inWorld) other->body->body->activate(true);
        s.Deliver(p, Impl::Event::Exit, &e);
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
    if (b.inWorld) s.world.removeRigidBody(b.body.get());
    // Its colliders become static (or join another body) at the next sync.
    for (auto& [id, e] : s.colliders) {
        if (e->body != &b) continue;
        if (!e->member) s.RemoveStandalone(*e);
        e->body = nullptr;
        e->attached = false;
        e->member = false;
        e->needsBuild = true;
    }
    s.bodyOf.erase(&rb);
    s.bodies.erase(it);
    ++s.epoch;
    s.structureDirty = true;
}

// ---- queries --------------------------------------------------------------------------------------

namespace {

struct RayHitRecord {
    ColliderEntry* entry = nullptr;
    float fraction = 1.f;
    btVector3 normal{0, 1, 0};
    int triangle = -1;
};

class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const Vec3& origin, uint32_t mask, bool closestOnly)
        : origin_(origin), mask_(mask), closestOnly_(closestOnly) {
        // The default subsimplex cast misses centimetre rays against metre-sized boxes.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* tag = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return tag && !tag->trigger && (tag->layers & mask_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = ResolveCollider(r.m_collisionObject, index);
        if (!e || e->collider->isTrigger || !(LayerBit(e->key.layer) & mask_) || ContainsOrigin(e))
            return m_closestHitFraction;
        RayHitRecord hit;
        hit.entry = e;
        hit.fraction = r.m_hitFraction;
        hit.normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit.triangle = e->key.kind == ColliderKind::Mesh ? index : -1;
        hits.push_back(hit);
        m_collisionObject = r.m_collisionObject;
        if (closestOnly_) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

    std::vector<RayHitRecord> hits;

private:
    bool ContainsOrigin(const ColliderEntry* e) {
        for (auto& [entry, inside] : containsCache_)
            if (entry == e) return inside;
        const bool inside = e->collider->ContainsPoint(origin_);
        containsCache_.push_back({e, inside});
        return inside;
    }

    Vec3 origin_;
    uint32_t mask_;
    bool closestOnly_;
    std::vector<std::pair<const ColliderEntry*, bool>> containsCache_;
};

Vec2 BoxFaceUv(const BoxCollider& box, const Vec3& point, const Vec3& normal) {
    const Transform& t = box.transform();
    const Vec3 size = glm::max(glm::abs(box.size), Vec3(1e-6f));
    const Vec3 p = (t.InverseTransformPoint(point) - box.center) / size;  // -0.5..0.5 over the box
    const Vec3 n = glm::inverse(t.rotation()) * normal;
    const Vec3 a = glm::abs(n);
    Vec2 uv;
    if (a.x >= a.y && a.x >= a.z)
        uv = n.x > 0 ? Vec2(p.z + 0.5f, p.y + 0.5f) : Vec2(0.5f - p.z, p.y + 0.5f);
    else if (a.z >= a.y)
        uv = n.z > 0 ? Vec2(0.5f - p.x, p.y + 0.5f) : Vec2(p.x + 0.5f, p.y + 0.5f);
    else
        uv = n.y > 0 ? Vec2(p.x + 0.5f, p.z + 0.5f) : Vec2(p.x + 0.5f, 0.5f - p.z);
    return glm::clamp(uv, Vec2(0.f), Vec2(1.f));
}

Vec2 MeshUv(const ColliderEntry& e, int triangle, const Vec3& point) {
    if (e.meshUv.empty() || triangle < 0 || static_cast<size_t>(triangle) * 3 + 2 >= e.meshIndices.size())
        return Vec2(0.f);
    const btTransform& pose = e.object->getWorldTransform();
    Vec3 v[3];
    Vec2 uv[3];
    for (int k = 0; k < 3; ++k) {
        const int i = e.meshIndices[triangle * 3 + k];
        v[k] = FromBt(pose *
                      btVector3(e.meshVertices[i * 3], e.meshVertices[i * 3 + 1], e.meshVertices[i * 3 + 2]));
        uv[k] = e.meshUv[i];
    }
    // Barycentric weights of the point in the triangle.
    const Vec3 e0 = v[1] - v[0], e1 = v[2] - v[0], ep = point - v[0];
    const float d00 = glm::dot(e0, e0), d01 = glm::dot(e0, e1), d11 = glm::dot(e1, e1);
    const float d20 = glm::dot(ep, e0), d21 = glm::dot(ep, e1);
    const float denom = d00 * d11 - d01 * d01;
    if (std::abs(denom) < 1e-20f) return uv[0];
    const float w1 = (d11 * d20 - d01 * d21) / denom;
    const float w2 = (d00 * d21 - d01 * d20) / denom;
    return uv[0] * (1.f - w1 - w2) + uv[1] * w1 + uv[2] * w2;
}

RaycastHit MakeHit(const RayHitRecord& r, const Vec3& from, const Vec3& to) {
    RaycastHit hit;
    Collider& c = *r.entry->collider;
    hit.collider = &c;
    hit.object = &c.gameObject();
    hit.rigidBody = r.entry->body ? r.entry->body->rb : nullptr;
    hit.tag = c.gameObject().tag();
    hit.point = from + (to - from) * r.fraction;
    hit.distance = glm::length(to - from) * r.fraction;
    const Vec3 n = FromBt(r.normal);
    hit.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0.f);
    if (c.kind() == ColliderKind::Box)
        hit.textureCoord = BoxFaceUv(static_cast<BoxCollider&>(c), hit.point, hit.normal);
    else if (c.kind() == ColliderKind::Mesh)
        hit.textureCoord = MeshUv(*r.entry, r.triangle, hit.point);
    return hit;
}

bool RayArgs(const Vec3& origin, const Vec3& direction, float& maxDistance, Vec3& unit) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        Debug::LogWarning("Raycast: not a finite value, ignored");
        return false;
    }
    if (!(maxDistance > 0.f)) return false;
    maxDistance = std::min(maxDistance, kMaxRayDistance);
    const float len = glm::length(direction);
    if (len < 1e-8f) return false;
    unit = direction / len;
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit* hit) {
    Vec3 unit;
    if (!RayArgs(origin, direction, maxDistance, unit)) return false;
    impl_->SyncForQuery();
    const Vec3 to = origin + unit * maxDistance;
    RayCollector collector(origin, layerMask, true);
    impl_->world.rayTest(ToBt(origin), ToBt(to), collector);
    if (collector.hits.empty()) return false;
    const auto best = std::min_element(
        collector.hits.begin(), collector.hits.end(),
        [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    if (hit) *hit = MakeHit(*best, origin, to);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask) {
    std::vector<RaycastHit> out;
    Vec3 unit;
    if (!RayArgs(origin, direction, maxDistance, unit)) return out;
    impl_->SyncForQuery();
    const Vec3 to = origin + unit * maxDistance;
    RayCollector collector(origin, layerMask, false);
    impl_->world.rayTest(ToBt(origin), ToBt(to), collector);
    std::sort(collector.hits.begin(), collector.hits.end(),
              [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    std::vector<const ColliderEntry*> seen;
    for (const RayHitRecord& r : collector.hits) {
        if (std::find(seen.begin(), seen.end(), r.entry) != seen.end()) continue;
        seen.push_back(r.entry);
        out.push_back(MakeHit(r, origin, to));
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                                   bool includeTriggers) {
    std::vector<Collider*> out;
    if (!IsFinite(center) || !std::isfinite(radius)) {
        Debug::LogWarning("OverlapSphere: not a finite value, ignored");
        return out;
    }
    if (!(radius > 0.f)) return out;
    impl_->SyncForQuery();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));

    struct Collector : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        uint32_t mask = 0;
        bool triggers = true;
        std::vector<Collider*>* out = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const ObjectTag* tag = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return tag && (tag->layers & mask) && (triggers || !tag->trigger);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0.f) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            ColliderEntry* e = ResolveCollider(other);
            if (!e || !(LayerBit(e->key.layer) & mask) || (!triggers && e->collider->isTrigger)) return 0;
            if (std::find(out->begin(), out->end(), e->collider) == out->end()) out->push_back(e->collider);
            return 0;
        }
    } collector;
    collector.probe = &probe;
    collector.mask = layerMask;
    collector.triggers = includeTriggers;
    collector.out = &out;
    impl_->world.contactTest(&probe, collector);
    return out;
}

}  // namespace ph
