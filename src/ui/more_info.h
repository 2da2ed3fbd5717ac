#pragma once
// A "more" button of the menu: bound to an operation that has nothing to show yet.

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class MoreInfo : public Component {
public:
    static void Describe(TypeBuilder<MoreInfo>&) {}
    void OnStart() override;
    void WatchMoreInfo() {}
};

}  // namespace ph
