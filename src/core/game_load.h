#pragma once
// "Continue" in the main menu asks for the saved game to be loaded on the game manager's next frame
// tick, once every creation and start of the game scene has run. Outlives scene loads.

namespace ph {

class GameLoad {
public:
    static inline bool loadGame = false;
};

}  // namespace ph
