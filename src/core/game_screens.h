#pragma once
// The screens that frame play, as the game below the HUD reaches them: the win check and the
// player's death end the game through here, and the feeding cues play on the screens' music source.
// The screen manager of the running game scene installs itself; without one (a test room, a
// headless fixture) nothing happens.

namespace ph {

class AudioSource;

class GameScreens {
public:
    virtual ~GameScreens() = default;

    virtual void GameWin() = 0;
    virtual void GameLose() = 0;
    // The shared music source of the game scene, or null.
    virtual AudioSource* musicSource() = 0;

    static GameScreens* current() { return current_; }
    static void Install(GameScreens* screens) { current_ = screens; }
    static void Uninstall(GameScreens* screens) {
        if (current_ == screens) current_ = nullptr;
    }

private:
    static inline GameScreens* current_ = nullptr;
};

}  // namespace ph
