#pragma once
// What the game manager's win check reads of a human: whether its class's state machine stands in
// its knocked-out state. The human classes implement it; they sit above the game manager.

namespace ph {

class IHumanState {
public:
    virtual ~IHumanState() = default;
    virtual bool inDeadState() const = 0;
};

}  // namespace ph
