// Queries: raycasts and overlaps against the last step's poses.

#include "platform/physics/physics_world_impl.h"

namespace ph {

using namespace physics_detail;

namespace {

struct RayHitRecord {
    ColliderEntry* entry = nullptr;
    float fraction = 1.f;
    btVector3 normal{0, 1, 0};
    int triangle = -1;
};

class RayCollector : public btCollisionWorld::RayResultCallback {
public:
    RayCollector(const Vec3& origin, uint32_t mask, bool closestOnly, const RaySkip* skip = nullptr)
        : origin_(origin), mask_(mask), closestOnly_(closestOnly), skip_(skip) {
        // The default subsimplex cast misses centimetre rays against metre-sized boxes.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ObjectTag* tag = TagOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return tag && !tag->trigger && (tag->layers & mask_);
    }

    // A collider no hit on could count: the walk need not cast at it.
    bool Rejects(const ColliderEntry* e) const {
        return !e || e->collider->isTrigger || !(LayerBit(e->key.layer) & mask_) ||
               (skip_ && (*skip_)(*e->collider));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderEntry* e = ResolveCollider(r.m_collisionObject, index);
        if (Rejects(e) || ContainsOrigin(e)) return m_closestHitFraction;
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

    // Ready for another ray from the same origin: what contains the origin is known already.
    void Reset() {
        hits.clear();
        m_closestHitFraction = 1.f;
        m_collisionObject = nullptr;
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
    const RaySkip* skip_;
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

// Rays at boxes, spheres and capsules. Bullet casts a ray at a convex shape by conservative
// advancement with GJK distances, the most expensive part of the game's many sight, camera and
// foot rays. These shapes are a core (a box, a segment or a point) grown by the margin, whose
// distance from a point is a clamp: the same advancement runs here on exact distances, so hits
// keep Bullet's millimetre tolerance (a ray passing within it of an edge hits) that the
// creatures' foot rays were tuned with. Fractions are of from..to in the shape's frame.
constexpr float kCastTolerance = 0.001f;  // btGjkConvexCast's
constexpr int kCastIterations = 32;

// Distance of p from the core grown by the margin, and the direction from the shape to p; false
// inside the core (GJK without a penetration solver has no answer there either).
bool CoreDistance(const btVector3& p, const btVector3& core, float margin, float& dist, btVector3& n) {
    const btVector3 q(std::clamp(p.x(), -core.x(), core.x()), std::clamp(p.y(), -core.y(), core.y()),
                      std::clamp(p.z(), -core.z(), core.z()));
    const btVector3 d = p - q;
    const float len = d.length();
    if (!(len > 0.f)) return false;
    n = d / len;
    dist = len - margin;
    return true;
}

bool CastAtCore(const btVector3& from, const btVector3& to, const btVector3& core, float margin,
                float& fraction, btVector3& normal) {
    const btVector3 r = to - from;
    float lambda = 0.f, last = 0.f, dist = 0.f;
    btVector3 n;
    if (!CoreDistance(from, core, margin, dist, n)) return false;
    for (int i = 0; dist > kCastTolerance; ++i) {
        if (i >= kCastIterations) return false;
        lambda -= dist / r.dot(n);
        if (lambda > 1.f || lambda < 0.f || lambda <= last) return false;
        last = lambda;
        btVector3 p;
        p.setInterpolate3(from, to, lambda);
        if (!CoreDistance(p, core, margin, dist, n)) return false;
        if (dist < 0.f) {
            fraction = lambda;
            normal = n;
            return true;
        }
    }
    if (n.dot(r) >= 0.f) return false;  // moving away from the contact
    fraction = lambda;
    normal = n;
    return true;
}

// The core's half extents and the margin of a shape of those kinds; false for any other kind.
bool CoreOf(const btCollisionShape& shape, btVector3& core, float& margin) {
    core.setValue(0, 0, 0);
    margin = 0.f;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            auto& box = static_cast<const btBoxShape&>(shape);
            core = box.getHalfExtentsWithoutMargin();
            margin = box.getMargin();
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            margin = static_cast<const btSphereShape&>(shape).getRadius();
            return true;
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto& cap = static_cast<const btCapsuleShape&>(shape);
            core[cap.getUpAxis()] = cap.getHalfHeight();
            margin = cap.getRadius();
            return true;
        }
        default:
            return false;
    }
}

// Radius of the ball round a shape's centre that holds every point a cast at it can hit.
float CastReach(const btVector3& core, float margin) {
    return (core.length() + margin + kCastTolerance) * 1.001f + 1e-5f;
}

// Whether the segment o..o+d passes within reach of the point c.
bool SegmentNear(const btVector3& o, const btVector3& d, const btVector3& c, float reach) {
    const btVector3 oc = o - c;
    const float len2 = d.length2();
    const float along = len2 > 0.f ? std::clamp(-oc.dot(d) / len2, 0.f, 1.f) : 0.f;
    return (oc + d * along).length2() <= reach * reach;
}

// Whether the shape is one of those kinds; if so, whether the ray (world from..to) hits it with
// a hit that counts for the result.
bool CastRay(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
             const btVector3& to, const RayCollector& result, bool& hit, float& t, btVector3& normal) {
    btVector3 core;
    float margin;
    if (!CoreOf(shape, core, margin)) return false;
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 o = (from - pose.getOrigin()) * basis;
    const btVector3 e = (to - pose.getOrigin()) * basis;
    // Every point the advancement tries lies on the segment: one that never comes within the
    // tolerance of the ball round the shape never finds a hit (the slack covers rounding).
    if (!SegmentNear(o, e - o, btVector3(0, 0, 0), CastReach(core, margin))) {
        hit = false;
        return true;
    }
    // A human's eye sits inside its own body's box: its sight line would cast at every part of
    // the body only to pass over each. What cannot count is not cast at (asked only of the
    // shapes the ray comes near: the skip is the dearer test).
    if (result.Rejects(static_cast<const ColliderEntry*>(shape.getUserPointer()))) {
        hit = false;
        return true;
    }
    btVector3 n;
    hit = CastAtCore(o, e, core, margin, t, n);
    if (hit) normal = (basis * n).normalized();
    return true;
}

// The broadphase walk of btCollisionWorld::rayTest with the casts above in front of Bullet's
// per-object test.
class RayWalker : public btBroadphaseRayCallback {
public:
    RayWalker(const btVector3& from, const btVector3& to, RayCollector& result)
        : from_(from), to_(to), result_(result) {
        fromPose_.setIdentity();
        fromPose_.setOrigin(from);
        toPose_.setIdentity();
        toPose_.setOrigin(to);
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.f ? BT_LARGE_FLOAT : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (result_.m_closestHitFraction == 0.f) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            bool castHere = true;
            for (int i = 0; i < compound->getNumChildShapes() && castHere; ++i) {
                const int type = compound->getChildShape(i)->getShapeType();
                castHere = type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE ||
                           type == CAPSULE_SHAPE_PROXYTYPE;
            }
            if (castHere) {
                // A human's body holds a dozen parts and a ray passes near a few: the ray in the
                // body's frame once, and each part's ball tested there before its pose is built.
                // The ball is a little larger than the cast's own, so rounding between the two
                // frames never passes over a part the cast would hit.
                const btVector3 o = (from_ - pose.getOrigin()) * pose.getBasis();
                const btVector3 d = (to_ - pose.getOrigin()) * pose.getBasis() - o;
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    if (i < 64 && !((parts >> i) & 1u)) continue;
                    const btCollisionShape& child = *compound->getChildShape(i);
                    const btTransform& local = compound->getChildTransform(i);
                    btVector3 core;
                    float margin;
                    CoreOf(child, core, margin);
                    if (!SegmentNear(o, d, local.getOrigin(), CastReach(core, margin) * 1.01f + 1e-4f))
                        continue;
                    Report(object, child, pose * local, i);
                }
                return true;
            }
        } else if (Report(object, *shape, pose, -1)) {
            return true;
        }
        btCollisionWorld::rayTestSingle(fromPose_, toPose_, object, shape, pose, result_);
        return true;
    }

    // Of a compound's first 64 parts, those the ray may come near (bit i: part i); the rest are
    // always tried.
    uint64_t parts = ~uint64_t(0);

private:
    // False when the shape is not one of the kinds cast here.
    bool Report(const btCollisionObject* object, const btCollisionShape& shape, const btTransform& pose,
                int child) {
        bool hit = false;
        float t = 1.f;
        btVector3 normal;
        if (!CastRay(shape, pose, from_, to_, result_, hit, t, normal)) return false;
        if (!hit || !(t < result_.m_closestHitFraction)) return true;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        info.m_triangleIndex = child;
        btCollisionWorld::LocalRayResult r(object, child >= 0 ? &info : nullptr, normal, t);
        result_.addSingleResult(r, true);
        return true;
    }

    btVector3 from_, to_;
    btTransform fromPose_, toPose_;
    RayCollector& result_;
};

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

// The nearest hit along a checked ray, past whatever `skip` passes over (none when null).
bool NearestRayHit(btDbvtBroadphase& broadphase, const Vec3& origin, const Vec3& to, uint32_t layerMask,
                   const RaySkip* skip, RaycastHit* hit) {
    RayCollector collector(origin, layerMask, true, skip);
    RayWalker walker(ToBt(origin), ToBt(to), collector);
    broadphase.rayTest(ToBt(origin), ToBt(to), walker);
    if (collector.hits.empty()) return false;
    const auto best = std::min_element(
        collector.hits.begin(), collector.hits.end(),
        [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    if (hit) *hit = MakeHit(*best, origin, to);
    return true;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit* hit) {
    Vec3 unit;
    if (!RayArgs(origin, direction, maxDistance, unit)) return false;
    impl_->SyncForQuery();
    return NearestRayHit(impl_->broadphase, origin, origin + unit * maxDistance, layerMask, nullptr, hit);
}

bool PhysicsWorld::RaycastFirst(const Vec3& origin, const Vec3& direction, float maxDistance,
                                const RaySkip& skip, RaycastHit* hit, uint32_t layerMask) {
    Vec3 unit;
    if (!RayArgs(origin, direction, maxDistance, unit)) return false;
    impl_->SyncForQuery();
    return NearestRayHit(impl_->broadphase, origin, origin + unit * maxDistance, layerMask, &skip, hit);
}

void PhysicsWorld::RaycastFirstFan(const Vec3& origin, const std::vector<Vec3>& ends, const RaySkip& skip,
                                   std::vector<std::optional<RaycastHit>>& hits, uint32_t layerMask,
                                   const RayFanStop& stop) {
    hits.assign(ends.size(), std::nullopt);
    impl_->SyncForQuery();
    struct Ray {
        size_t index;
        Vec3 to;
    };
    std::vector<Ray> rays;
    btVector3 lo = ToBt(origin), hi = ToBt(origin);
    for (size_t i = 0; i < ends.size(); ++i) {
        Vec3 unit;
        float length = glm::length(ends[i] - origin);
        if (!RayArgs(origin, ends[i] - origin, length, unit)) continue;
        const Vec3 to = origin + unit * length;
        rays.push_back({i, to});
        lo.setMin(ToBt(to));
        hi.setMax(ToBt(to));
    }
    if (rays.empty()) return;
    // One walk of each tree for the box around all the rays, in the order a ray's own walk goes
    // (both take the second child first); then each ray meets the leaves its own walk would reach.
    // A millimetre more, so rounding at the box's faces never drops a leaf a ray's walk would keep.
    const btVector3 grow(0.001f, 0.001f, 0.001f);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo - grow, hi + grow);
    struct Leaves : btDbvt::ICollide {
        std::vector<const btDbvtNode*> nodes;
        void Process(const btDbvtNode* n) override { nodes.push_back(n); }
    } leaves;
    for (btDbvt& set : impl_->broadphase.m_sets) set.collideTV(set.m_root, box, leaves);
    // The rays leave one origin, so at any fraction along them they are no further apart than
    // their ends: a part out of the first ray's reach by that much more is out of every ray's,
    // and is dropped once for the fan instead of once a ray.
    std::vector<uint64_t> near(leaves.nodes.size(), ~uint64_t(0));
    RayCollector collector(origin, layerMask, true, &skip);
    if (rays.size() > 1) {
        float spread = 0.f;
        for (const Ray& ray : rays) spread = std::max(spread, glm::distance(ray.to, rays[0].to));
        const btVector3 from = ToBt(origin), first = ToBt(rays[0].to);
        for (size_t k = 0; k < leaves.nodes.size(); ++k) {
            const auto* object = static_cast<const btCollisionObject*>(
                static_cast<const btBroadphaseProxy*>(leaves.nodes[k]->data)->m_clientObject);
            // What no hit on could count (the camera's own creature, round the rays' origin) is
            // asked once for the fan instead of once a ray; the casts would pass over it.
            const btCollisionShape* shape = object->getCollisionShape();
            btVector3 core;
            float margin;
            if (!shape->isCompound()) {
                if (CoreOf(*shape, core, margin) &&
                    collector.Rejects(static_cast<const ColliderEntry*>(shape->getUserPointer())))
                    near[k] = 0;
                continue;
            }
            const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
            if (compound->getNumChildShapes() > 64) continue;
            const btTransform& pose = object->getWorldTransform();
            const btVector3 o = (from - pose.getOrigin()) * pose.getBasis();
            const btVector3 d = (first - pose.getOrigin()) * pose.getBasis() - o;
            uint64_t mask = 0;
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const btCollisionShape& child = *compound->getChildShape(i);
                if (!CoreOf(child, core, margin) ||
                    (SegmentNear(o, d, compound->getChildTransform(i).getOrigin(),
                                 CastReach(core, margin) * 1.02f + 2e-4f + spread * 1.01f) &&
                     !collector.Rejects(static_cast<const ColliderEntry*>(child.getUserPointer()))))
                    mask |= uint64_t(1) << i;
            }
            near[k] = mask;
        }
    }
    for (const Ray& ray : rays) {
        collector.Reset();
        const btVector3 from = ToBt(origin), to = ToBt(ray.to);
        RayWalker walker(from, to, collector);
        for (size_t k = 0; k < leaves.nodes.size(); ++k) {
            const btDbvtNode* n = leaves.nodes[k];
            if (near[k] == 0) continue;
            const btVector3 bounds[2] = {n->volume.Mins(), n->volume.Maxs()};
            btScalar tmin = 1.f;
            if (btRayAabb2(from, walker.m_rayDirectionInverse, walker.m_signs, bounds, tmin, 0.f,
                           walker.m_lambda_max)) {
                walker.parts = near[k];
                walker.process(static_cast<const btBroadphaseProxy*>(n->data));
            }
        }
        if (collector.hits.empty()) continue;
        const auto best = std::min_element(
            collector.hits.begin(), collector.hits.end(),
            [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
        hits[ray.index] = MakeHit(*best, origin, ray.to);
        if (stop && stop(*hits[ray.index])) return;
    }
}

bool PhysicsWorld::RayMayHit(const RigidBody& body, const Vec3& origin, const Vec3& direction,
                             float maxDistance) {
    Vec3 unit;
    if (!RayArgs(origin, direction, maxDistance, unit)) return false;
    impl_->SyncForQuery();
    const auto found = impl_->bodyOf.find(&body);
    // A body not in the simulation leaves its colliders static: they could be anywhere.
    if (found == impl_->bodyOf.end() || !found->second || !found->second->inWorld) return true;
    // The box of the body's leaf in the broadphase tree: the walk of every raycast offers a shape
    // only when the ray crosses it. Grown a millimetre so rounding never cuts what the walk offers.
    const auto* proxy = static_cast<const btDbvtProxy*>(found->second->body->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) return true;
    const btVector3 grow(0.001f, 0.001f, 0.001f);
    const btVector3 lo = proxy->leaf->volume.Mins() - grow, hi = proxy->leaf->volume.Maxs() + grow;
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * maxDistance);
    if (TestPointAgainstAabb2(lo, hi, from)) return true;
    btScalar lambda = 1.f;
    btVector3 normal;
    return btRayAabb(from, to, lo, hi, lambda, normal);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t layerMask) {
    std::vector<RaycastHit> out;
    Vec3 unit;
    if (!RayArgs(origin, direction, maxDistance, unit)) return out;
    impl_->SyncForQuery();
    const Vec3 to = origin + unit * maxDistance;
    RayCollector collector(origin, layerMask, false);
    RayWalker walker(ToBt(origin), ToBt(to), collector);
    impl_->broadphase.rayTest(ToBt(origin), ToBt(to), walker);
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
