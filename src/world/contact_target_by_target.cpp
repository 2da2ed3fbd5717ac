#include "world/contact_target_by_target.h"

#include "platform/scene/debug_log.h"
#include "platform/scene/time.h"

#include <algorithm>

namespace ph {

// An authored list that can also be absent: present as soon as content names it, even as [].
template <>
struct FieldTypeOf<std::optional<std::vector<std::string>>> {
    using Field = std::optional<std::vector<std::string>>;
    static FieldType Make() {
        FieldType t = MakeFieldType<std::vector<std::string>>();
        t.listSize = [](const void* list) {
            const auto* f = static_cast<const Field*>(list);
            return f->has_value() ? (*f)->size() : size_t{0};
        };
        t.listResize = [](void* list, size_t n) {
            auto* f = static_cast<Field*>(list);
            if (!f->has_value()) f->emplace();
            (*f)->resize(n);
        };
        t.listAt = [](void* list, size_t i) -> void* { return &(**static_cast<Field*>(list))[i]; };
        return t;
    }
};

void ContactTargetByTarget::Describe(TypeBuilder<ContactTargetByTarget>& t) {
    t.Field("checkTime", &ContactTargetByTarget::checkTime)
        .Field("checkTag", &ContactTargetByTarget::checkTag);
}

void ContactTargetByTarget::OnStart() {
    colliderList.clear();
    staCheckTime = Time::time();
}

void ContactTargetByTarget::OnFixedTick() {
    const float now = Time::time();
    if (now - staCheckTime < checkTime) return;
    staCheckTime = now;
    Check();
}

void ContactTargetByTarget::OnTriggerStay(Collider& other) {
    if (checkTag) {
        const std::string& tag = other.gameObject().tag();
        if (std::find(checkTag->begin(), checkTag->end(), tag) == checkTag->end()) return;
    }
    colliderList.push_back(other.RefTo(&other));
}

void ContactTargetByTarget::Check() {
    lookObject.reset();
    std::erase_if(colliderList, [](const Ref<Collider>& c) { return !c; });
    if (colliderList.empty()) return;
    const Vec3 here = transform().position();
    // Things come before plain surfaces: the head resting on a table top also touches the fruit on
    // it, and the fruit is what it means. Among equals the nearest wins, measured to the nearest point
    // of each collider's bounds rather than to its pivot: a banana is longer than the creature and a
    // table's pivot is far below its top.
    const auto rank = [&](const Collider& c) {
        const Bounds b = c.bounds();
        const float d = glm::distance(here, glm::clamp(here, b.min, b.max));
        return std::pair(c.gameObject().CompareTag("Untagged") ? 1 : 0, d);
    };
    auto best = rank(*colliderList.front());
    lookObject = colliderList.front()->gameObject().ref();
    for (size_t i = 1; i < colliderList.size(); ++i) {
        const auto r = rank(*colliderList[i]);
        if (r < best) {
            best = r;
            lookObject = colliderList[i]->gameObject().ref();
        }
    }
    Debug::Log(lookObject->tag());
    colliderList.clear();
}

void ContactTargetByTarget::CleanTemp() { colliderList.clear(); }

}  // namespace ph
