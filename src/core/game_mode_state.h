#pragma once
// Which mode is being played. Outlives scene loads; set by the mode selection in the main menu.

namespace ph {

// The numbers are the modes' own: the menu's choice, the GameMode1 / GameMode2 scenes and the saved
// "GamePlayCount<n>" keys use them.
enum class GameMode { Cockroach = 1, Mosquito = 2 };

// The mode's number as saved and as the scenes name it.
constexpr int ModeNumber(GameMode mode) { return static_cast<int>(mode); }

class GameModeState {
public:
    // Mosquito until the player has chosen.
    static inline GameMode gameMode = GameMode::Mosquito;
};

}  // namespace ph
