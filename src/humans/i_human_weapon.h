#pragma once
// What a human strikes with: a hand, a weapon from the bag, a spray can or one of its puffs. It
// hurts the player only while `use` is set; the humans set it while they strike.

namespace ph {

class IHumanWeapon {
public:
    virtual ~IHumanWeapon() = default;
    virtual bool use() const = 0;
    virtual void SetUse(bool value) = 0;
};

}  // namespace ph
