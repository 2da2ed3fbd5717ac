#pragma once
// The menu's "more" button: asks the host for its page of more games (a phone's host shows it; the
// desktop's only logs the call).

#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

class MoreInfo : public Component {
public:
    static void Describe(TypeBuilder<MoreInfo>&) {}
    void OnStart() override;
    void WatchMoreInfo();
};

}  // namespace ph
