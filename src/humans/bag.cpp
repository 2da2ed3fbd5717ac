/*
 * Makes the weapon copies once at start; from then on they are shown, hidden and moved between
 * parents, while obj keeps their order.
 */
#include "humans/bag.h"

#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"

#include <string>

namespace ph {

void Bag::Describe(TypeBuilder<Bag>& t) { t.Field("placements", &Bag::placements); }

void Bag::OnStart() {
    GameObject* box = scene()->NewObject(transform().root().gameObject().name() + "Bag");
    holder = box->ref();
    // Starts from an empty list so that slot numbers begin at 0 and match placements.
    obj.clear();
    for (const TemplateRef& placement : placements) {
        GameObject* copy = placement ? scene()->Instantiate(placement, box->transform().position(),
                                                            box->transform().rotation(), &box->transform())
                                     : nullptr;
        // An empty slot stays empty, so the indices of the others keep their meaning.
        if (copy) copy->SetActive(false);
        obj.push_back(copy ? copy->ref() : Ref<GameObject>());
    }
}

GameObject* Bag::GetItem(int index) {
    if (index < 0 || index >= static_cast<int>(obj.size())) {
        Debug::LogWarning("Bag on '" + gameObject().name() + "': no weapon " + std::to_string(index));
        return nullptr;
    }
    // A slot left empty gives null without a log line, so callers must test the result even for a
    // valid index.
    GameObject* item = obj[static_cast<size_t>(index)].get();
    if (item) item->SetActive(true);
    return item;
}

void Bag::SetItem(GameObject* item) {
    // Accepts null, so the result of GetItem can be handed back unchecked.
    if (!item) return;
    item->transform().SetParent(&transform());
    item->SetActive(false);
}

}  // namespace ph
