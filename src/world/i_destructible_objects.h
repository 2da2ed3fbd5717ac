#pragma once
// What the player's bite and the humans' weapons can hurt: hit points and a way to take damage.
// Implemented by components (humans, creatures, the player, breakable goods); GetComponent finds it.

namespace ph {

class IDestructibleObjects {
public:
    virtual ~IDestructibleObjects() = default;
    virtual int hp() const = 0;
    virtual void SetHp(int value) = 0;
    virtual void BeAttack(int attackVal) = 0;
};

}  // namespace ph
