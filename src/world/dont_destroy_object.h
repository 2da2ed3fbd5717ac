#pragma once
// Keeps its object (with the rest of its hierarchy) alive when another scene is loaded.

#include "platform/scene/component.h"

namespace ph {

class DontDestroyObject : public Component {
public:
    void OnStart() override;
};

}  // namespace ph
