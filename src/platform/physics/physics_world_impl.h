#pragma once
// Inside the physics module only: what PhysicsWorld keeps per collider and body, and its
// implementation's parts. Shapes and bodies (physics_bodies.cpp), pose sync (physics_sync.cpp),
// contacts (physics_contacts.cpp) and queries (physics_queries.cpp) share it.

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_info.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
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
#include <vector>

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
namespace physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakePose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

constexpr float kMaxBoxMargin = 0.001f;
constexpr float kMinExtent = 1e-5f;
constexpr float kLinearSleep = 0.005f;  // m/s: slow creatures must not fall asleep mid-walk
constexpr float kAngularSleep = 0.01f;  // rad/s

inline uint32_t LayerBit(int layer) { return 1u << static_cast<uint32_t>(std::clamp(layer, 0, 31)); }

inline bool LayersMeet(uint32_t a, uint32_t b, const std::array<uint32_t, 32>& ignore) {
    for (int i = 0; i < 32; ++i)
        if ((a & (1u << i)) && (b & ~ignore[i])) return true;
    return false;
}

inline bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

inline bool Near(const btTransform& a, const btTransform& b) {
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

// The move flag of a collider's transform (Transform::SetMoveFlag), shared by the colliders on it.
struct TransformWatch {
    bool moved = true;
    bool movedThisSync = true;  // moved as it was when this sync first looked
    uint64_t lookedAt = 0;      // the sync that looked
    int users = 0;
};

// A collider's own fields that its shape is built from, as written: comparing them is cheaper
// than making the key again for the colliders that did not move.
struct ShapeFields {
    ColliderKind kind = ColliderKind::Box;
    float a = 0.f, b = 0.f, c = 0.f;
    int axis = 0;
    int layer = 0;
    bool trigger = false;
    uint64_t meshRevision = 0;
    size_t meshVertices = 0, meshIndices = 0;
};

struct ColliderEntry {
    int id = 0;
    Collider* collider = nullptr;
    TransformWatch* watch = nullptr;
    BodyEntry* body = nullptr;  // owner; null = static
    bool attached = false;      // placed as a member of `body` or as a standalone object
    bool member = false;        // part of the body's shape (a solid collider under a body)
    // What every sync reads of every collider, together: the rest is read when it moved.
    bool needsBuild = true;
    bool moved = false;
    uint64_t epoch = 0;
    uint64_t syncedVersion = 0;
    ShapeFields fields;  // what `key` was made from, with keyScale
    Vec3 keyScale{0.f};
    Vec3 scale{1.f};
    std::unique_ptr<btCollisionShape> shape;
    ShapeKey key;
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
    uint64_t lineage = 0;                              // of the transform when the owner was last looked for
    int childIndex = -1;                               // in the body's compound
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
    bool boundsStale = false;     // a compound child moved: in compoundsMoved
    btTransform kinematicTarget = btTransform::getIdentity();
    uint64_t syncedVersion = 0;
    float mass = 1.f;
    bool warned = false;
    // The inverse of the body's frame as the collider walk of sync frameSync found it.
    uint64_t frameSync = 0;
    bool frameOk = false;
    btTransform frameInverse = btTransform::getIdentity();
};

// One touching pair, seen from the collider with the lower id ("lo").
struct Pair {
    int lo = 0, hi = 0;
    bool trigger = false;
    Vec3 pointOnLo{0.f}, pointOnHi{0.f};
    Vec3 normal{0.f};  // from hi towards lo
    float separation = 0.f;
};

inline uint64_t PairKey(int a, int b) {
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | static_cast<uint32_t>(std::max(a, b));
}

inline const ObjectTag* TagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

// The collider behind a contact or ray result: compound children by index.
inline ColliderEntry* ResolveCollider(const btCollisionObject* o, int index) {
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(s);
        if (index < 0 || index >= compound->getNumChildShapes()) return nullptr;
        s = compound->getChildShape(index);
    }
    return static_cast<ColliderEntry*>(s->getUserPointer());
}

// Wrappers of compound children carry the child shape; triangles of a mesh a temporary one.
inline ColliderEntry* ResolveCollider(const btCollisionObjectWrapper* w) {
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

// Trigger pairs need only whether the shapes overlap, not contact points: Bullet's narrowphase
// would run GJK and EPA on every part of a human inside a door's trigger every step. Pairs with a
// trigger side get an overlap test of their convex parts here (physics_contacts.cpp); the rest,
// and triggers against meshes, go through Bullet's own.
class Dispatcher : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* config);
    // This step's overlapping trigger pairs, by collider.
    std::vector<std::pair<ColliderEntry*, ColliderEntry*>> triggerOverlaps;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
};

inline void LogOnce(bool& warned, const std::string& line) {
    if (warned) return;
    warned = true;
    Debug::LogWarning(line);
}

// Entries by id in one flat array: ids only grow, so appending keeps id order (the deterministic
// order every walk uses) and a lookup is a binary search.
template <class T>
class IdTable {
public:
    using Item = std::pair<int, std::unique_ptr<T>>;
    using iterator = typename std::vector<Item>::iterator;
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    size_t size() const { return items_.size(); }
    iterator find(int id) {
        auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                   [](const Item& item, int key) { return item.first < key; });
        return it != items_.end() && it->first == id ? it : items_.end();
    }
    void emplace(int id, std::unique_ptr<T>&& entry) { items_.emplace_back(id, std::move(entry)); }
    iterator erase(iterator it) { return items_.erase(it); }

private:
    std::vector<Item> items_;
};

}  // namespace physics_detail

using physics_detail::BodyEntry;
using physics_detail::ColliderEntry;
using physics_detail::Pair;
using physics_detail::PairFilter;
using physics_detail::ShapeFields;
using physics_detail::ShapeKey;

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& o);
    // Bullet preallocates (and touches) 4,096 contact manifolds and pair algorithms, about 4 MB; the
    // house peaks at a few dozen. Past the pools Bullet allocates from the heap, so this is no limit.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 512;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
        return info;
    }
    ~Impl();

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{PoolSizes()};
    physics_detail::Dispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;

    physics_detail::IdTable<ColliderEntry> colliders;
    physics_detail::IdTable<BodyEntry> bodies;
    // Compounds whose children moved this sync: their bounds are recomputed once, after the moves.
    std::vector<BodyEntry*> compoundsMoved;
    // Standalone colliders this sync updates (and, after it, those under a body), in id order.
    std::vector<ColliderEntry*> standaloneWork;
    std::unordered_map<const RigidBody*, BodyEntry*> bodyOf;
    std::map<uint64_t, Pair> pairs;  // this step's touching pairs
    std::vector<Pair> pendingExits;  // ended this step, exits not yet delivered
    int nextId = 1;
    uint64_t epoch = 1;  // bumps when bodies come and go: colliders look for their owner again
    uint64_t syncCount = 0;
    std::unordered_map<const Transform*, physics_detail::TransformWatch> watches;
    bool structureDirty = true;
    bool filtersDirty = false;
    bool gravityDirty = false;

    ColliderEntry* Find(int id) {
        auto it = colliders.find(id);
        return it == colliders.end() ? nullptr : it->second.get();
    }

    // ---- shapes and bodies (physics_bodies.cpp) ----------------------------------------
    ShapeKey MakeKey(const Collider& c, const Vec3& scale) const;
    static ShapeFields FieldsOf(const Collider& c);
    // Makes e's key again when its fields or scale changed; a changed key needs a new shape.
    void RefreshKey(ColliderEntry& e);
    void BuildShape(ColliderEntry& e);
    void BuildMesh(ColliderEntry& e, const MeshCollider& mesh);
    // World pose of the collider's shape frame (its centre, its object's rotation).
    static bool ShapeFrame(const Collider& c, btTransform& out);
    static bool BodyFrame(const RigidBody& rb, btTransform& out);
    void RebuildBody(BodyEntry& b);
    void ApplyGravity(BodyEntry& b);
    void SetBodyGravity(BodyEntry& b);

    // ---- pose sync (physics_sync.cpp) --------------------------------------------------
    BodyEntry* FindOwner(const Collider& c);
    void RemoveStandalone(ColliderEntry& e);
    void Detach(ColliderEntry& e);
    void Place(ColliderEntry& e, BodyEntry* body, bool member);
    void UpdateCollider(ColliderEntry& e);
    // Whether e's transform may have moved since the last sync (its watch, read once per sync).
    bool MayHaveMoved(ColliderEntry& e);
    void Watch(ColliderEntry& e);
    void Unwatch(ColliderEntry& e);
    // inSync: within the collider walk of one sync, when no body moves.
    bool RelPose(ColliderEntry& e, btTransform& out, bool inSync = false);
    // A member moved within its body (an animated part): a compound takes the new child pose, a
    // single shape moves the simulation frame with it.
    void MoveMember(BodyEntry& b, ColliderEntry& e);
    void UpdateStandalone(ColliderEntry& e);
    void UpdateBodyPose(BodyEntry& b, bool stepping);
    void PushVelocity(BodyEntry& b, float dt);
    void FinishCompoundMoves();
    void Sync(bool stepping);
    void SyncForQuery();
    void WriteBack();
    void MarkSynced(BodyEntry& b);
    // Triggers below bodies follow the poses just written back.
    void FollowBodies();

    // ---- contacts (physics_contacts.cpp) -----------------------------------------------
    // Bodies resting on something that moved or vanished must notice.
    void WakeTouching(int colliderId);
    std::map<uint64_t, Pair> CollectPairs();
    // The components that hear about a collider: on its object and on its body's object. Objects
    // that are going away (inactive, being destroyed) hear nothing.
    static void Listeners(Collider& c, GameObject* bodyObject, std::vector<Component*>& out);
    std::vector<std::unique_ptr<std::vector<Component*>>> listenerLists;  // by delivery depth
    int deliverDepth = 0;
    uint64_t colliderUnregisters = 0;
    enum class Event { Stay, Exit, Enter };
    // Delivers one pair's event to both sides. `gone` is a collider being unregistered right now
    // (no longer in the map, still alive); every other side must still be registered.
    void Deliver(const Pair& p, Event ev, ColliderEntry* gone = nullptr);
    void Dispatch(std::map<uint64_t, Pair> found);
};

}  // namespace ph
