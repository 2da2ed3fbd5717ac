#pragma once
// Which mode is being played. Outlives scene loads; set by the mode selection in the main menu.

namespace ph {

class GameModeState {
public:
    // 1 = cockroach, 2 = mosquito; 2 until the player has chosen.
    static inline int gameMode = 2;
};

}  // namespace ph
