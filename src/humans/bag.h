#pragma once
// A human's weapon bag. At start it makes one hidden copy of every template in `placements`,
// under a holder object of its own ("<human>Bag"); a weapon is taken out with GetItem and put back
// under the human with SetItem. A copy keeps its place in `obj` wherever it is, so the same index
// always gives the same weapon.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <utility>
#include <vector>

namespace ph {

class Bag : public Component {
public:
    std::vector<Ref<GameObject>> obj;  // the copies, index for index with placements

    static void Describe(TypeBuilder<Bag>& t);

    // Shows copy `index` and returns it; null (and a log line) for an index outside the bag.
    GameObject* GetItem(int index);
    // Puts a weapon back: under the bag's own object (the human), hidden.
    void SetItem(GameObject* item);

    const std::vector<TemplateRef>& placementList() const { return placements; }
    // For bags built in code; takes effect at start.
    void SetPlacements(std::vector<TemplateRef> list) { placements = std::move(list); }

    void OnStart() override;

private:
    std::vector<TemplateRef> placements;  // authored, in bag order
    Ref<GameObject> holder;
};

}  // namespace ph
