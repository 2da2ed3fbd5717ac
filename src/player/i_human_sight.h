#pragma once
// What the player's vitals change on a human's view of the player: swatted off the skin, the
// mosquito is lost to the human it fed on, whose pursuit then ends on its next decision step.
// The human classes implement it; they sit above the player.

namespace ph {

class IHumanSight {
public:
    virtual ~IHumanSight() = default;
    // lookPlayer false, lastFindPlayer true, findPlayer false.
    virtual void LosePlayer() = 0;
    // lastFindPlayer false, findPlayer true, lookPlayer true: the heart racing under the sucking
    // mosquito gives it away.
    virtual void NoticePlayer() = 0;
};

}  // namespace ph
