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
