// Contacts: the step's touching pairs and the events they deliver.

#include "platform/physics/physics_world_impl.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cstring>

namespace ph {

using namespace physics_detail;

// Bodies resting on something that moved or vanished must notice.
void PhysicsWorld::Impl::WakeTouching(int colliderId) {
    for (auto& [key, p] : pairs) {
        if (p.lo != colliderId && p.hi != colliderId) continue;
        if (ColliderEntry* other = Find(p.lo == colliderId ? p.hi : p.lo))
            if (other->body && other->body->inWorld) other->body->body->activate(true);
    }
}

namespace physics_detail {
namespace {

struct Part {
    const btConvexShape* shape;
    btTransform pose;
    ColliderEntry* entry;
    btVector3 lo, hi;
};

// The convex parts of an object (a compound's children); false when one is not convex.
bool PartsOf(const btCollisionObject& o, std::vector<Part>& out) {
    out.clear();
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& pose = o.getWorldTransform();
    auto add = [&](const btCollisionShape* s, const btTransform& t) {
        if (!s->isConvex()) return false;
        Part part{static_cast<const btConvexShape*>(s),
                  t,
                  static_cast<ColliderEntry*>(s->getUserPointer()),
                  {},
                  {}};
        if (!part.entry) return false;
        s->getAabb(t, part.lo, part.hi);
        out.push_back(part);
        return true;
    };
    if (!shape->isCompound()) return add(shape, pose);
    auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (!add(compound->getChildShape(i), pose * compound->getChildTransform(i))) return false;
    return true;
}

// What a trigger pair's test reads of an object that can change between steps, bit for bit: its
// pose and a compound's part poses in it (the shapes change only with Dispatcher::generation).
void AppendPoses(const btCollisionObject& o, std::vector<float>& out) {
    auto add = [&](const btTransform& t) {
        const btMatrix3x3& m = t.getBasis();
        const btVector3& p = t.getOrigin();
        out.insert(out.end(), {m[0].x(), m[0].y(), m[0].z(), m[1].x(), m[1].y(), m[1].z(), m[2].x(), m[2].y(),
                               m[2].z(), p.x(), p.y(), p.z()});
    };
    add(o.getWorldTransform());
    if (!o.getCollisionShape()->isCompound()) return;
    auto* compound = static_cast<const btCompoundShape*>(o.getCollisionShape());
    for (int i = 0; i < compound->getNumChildShapes(); ++i) add(compound->getChildTransform(i));
}

// Whether two convex shapes overlap, margins included: GJK on the cores, no penetration depth.
bool Overlap(const Part& a, const Part& b) {
    if (a.hi.x() < b.lo.x() || b.hi.x() < a.lo.x() || a.hi.y() < b.lo.y() || b.hi.y() < a.lo.y() ||
        a.hi.z() < b.lo.z() || b.hi.z() < a.lo.z())
        return false;
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (btGjkEpaSolver2::Distance(a.shape, a.pose, b.shape, b.pose, guess, r))
        return r.distance <= a.shape->getMargin() + b.shape->getMargin();
    return r.status == btGjkEpaSolver2::sResults::Penetrating;
}

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&Dispatcher::NearCallback);
}

void Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& base,
                              const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const ObjectTag* t0 = TagOf(o0);
    const ObjectTag* t1 = TagOf(o1);
    if (!t0 || !t1 || !(t0->trigger || t1->trigger)) {
        defaultNearCallback(pair, base, info);
        return;
    }
    if (!base.needsCollision(o0, o1)) return;
    auto& self = static_cast<Dispatcher&>(base);
    // Most trigger pairs hold a body part moving through a trigger, but a third of them stand
    // still from one step to the next: the same poses give the same overlaps as last time.
    thread_local std::vector<float> poses;
    poses.clear();
    AppendPoses(*o0, poses);
    AppendPoses(*o1, poses);
    std::vector<TriggerMemo>& memos = (t0->trigger ? t0 : t1)->memos;
    // Memos of pairs gone since, or that may name what is gone, go.
    std::erase_if(memos, [&](const TriggerMemo& m) {
        return (m.first != o0 || m.second != o1) &&
               (m.step + 1 < self.step_ || m.generation != self.generation);
    });
    auto found = std::find_if(memos.begin(), memos.end(),
                              [&](const TriggerMemo& m) { return m.first == o0 && m.second == o1; });
    TriggerMemo* memo = found == memos.end() ? nullptr : &*found;
    if (memo && memo->generation == self.generation && memo->poses.size() == poses.size() &&
        std::memcmp(memo->poses.data(), poses.data(), poses.size() * sizeof(float)) == 0) {
        memo->step = self.step_;
        self.triggerOverlaps.insert(self.triggerOverlaps.end(), memo->overlaps.begin(), memo->overlaps.end());
        return;
    }
    thread_local std::vector<Part> parts0, parts1;
    if (!PartsOf(*o0, parts0) || !PartsOf(*o1, parts1)) {
        defaultNearCallback(pair, base, info);  // a mesh: Bullet's concave tests
        return;
    }
    if (!memo) memo = &memos.emplace_back();
    memo->first = o0;
    memo->second = o1;
    memo->generation = self.generation;
    memo->step = self.step_;
    memo->poses = poses;
    memo->overlaps.clear();
    for (const Part& a : parts0)
        for (const Part& b : parts1)
            if (Overlap(a, b)) memo->overlaps.push_back({a.entry, b.entry});
    self.triggerOverlaps.insert(self.triggerOverlaps.end(), memo->overlaps.begin(), memo->overlaps.end());
}

}  // namespace physics_detail

std::map<uint64_t, Pair> PhysicsWorld::Impl::CollectPairs() {
    std::map<uint64_t, Pair> found;
    for (auto [a, b] : dispatcher.triggerOverlaps) {
        if (a == b || (a->body && a->body == b->body)) continue;
        if (!LayersMeet(LayerBit(a->key.layer), LayerBit(b->key.layer), owner.ignoreMask_)) continue;
        Pair p;
        p.trigger = true;
        p.lo = std::min(a->id, b->id);
        p.hi = std::max(a->id, b->id);
        found.emplace(PairKey(a->id, b->id), p);
    }
    dispatcher.triggerOverlaps.clear();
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
void PhysicsWorld::Impl::Listeners(Collider& c, GameObject* bodyObject, std::vector<Component*>& out) {
    out.clear();
    auto add = [&](GameObject& o) {
        if (!o.activeInHierarchy() || o.isPendingDestroy()) return;
        for (auto& comp : o.components())
            if (Scene::ReceivesEvents(*comp)) out.push_back(comp.get());
    };
    add(c.gameObject());
    if (bodyObject && bodyObject != &c.gameObject()) add(*bodyObject);
}

// Delivers one pair's event to both sides. `gone` is a collider being unregistered right now
// (no longer in the map, still alive); every other side must still be registered.
void PhysicsWorld::Impl::Deliver(const Pair& p, Event ev, ColliderEntry* gone) {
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
    // A side can only go away by being unregistered: look them up again only after one was.
    uint64_t checked = colliderUnregisters;
    // Hooks may deliver events of their own (a destroyed collider's exits): a list per depth.
    if (listenerLists.size() <= static_cast<size_t>(deliverDepth))
        listenerLists.push_back(std::make_unique<std::vector<Component*>>());
    std::vector<Component*>& listeners = *listenerLists[deliverDepth];
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(deliverDepth);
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
        Listeners(*me->collider, me->bodyObject, listeners);
        for (Component* c : listeners) {
            if (colliderUnregisters != checked) {
                if (!alive(self) || !alive(other)) return;
                checked = colliderUnregisters;
            }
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

void PhysicsWorld::Impl::Dispatch(std::map<uint64_t, Pair> found) {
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

}  // namespace ph
