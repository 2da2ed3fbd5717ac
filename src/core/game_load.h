#pragma once
// "Continue" in the main menu asks for the saved game to be loaded on the game manager's next frame
// tick, once every creation and start of the game scene has run. Outlives scene loads.

#include <functional>

namespace ph {

class GameLoad {
public:
    static inline bool loadGame = false;
    // What the load is: the saved game's side installs it (the game manager does not reach the humans).
    static inline std::function<void(int gameMode)> perform;
};

}  // namespace ph
