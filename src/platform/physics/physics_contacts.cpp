// Contacts: the step's touching pairs and the events they deliver.

#include "platform/physics/physics_world_impl.h"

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

std::map<uint64_t, Pair> PhysicsWorld::Impl::CollectPairs() {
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
