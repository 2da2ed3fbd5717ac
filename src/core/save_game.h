#pragma once
// One saved game per mode in the preferences store: the player's transform and vitals, the clock, and
// the humans' positions, sleep and (cockroach) hit points, as flat keys "_Save_<mode><KeyName>" beside
// the marker "_Save_<mode>" (1 = a save exists).
//
// A save is one store transaction, marker and data together: a process killed at any point of
// GameSave leaves the previous save or the new one on disk, never a mix. A save holding a non-finite
// number is refused whole, before anything is written.
//
// A load trusts nothing it reads: a value out of its range (a hand-edited or damaged store) is refused
// with a debug log line and the scene's own value stays; a player position that is not inside the
// house, or lies inside solid geometry, leaves the player at the scene's start point.

#include "platform/prefs/preferences.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ph {

class SaveGame {
public:
    static inline std::string saveName = "_Save_";

    using Value = std::variant<int, float>;
    // A data key's name (without the prefix) and its value, in the order they are written.
    using Entry = std::pair<std::string, Value>;

    struct KeySpec {
        std::string name;
        bool isInt;  // ints (bools as 0/1) or floats
    };

    // "_Save_" + mode, then the key name.
    static std::string Key(int mode, std::string_view keyName = {});
    // The keys a save of the mode holds, in the order they are written; empty for other modes.
    static const std::vector<KeySpec>& Keys(int mode);

    // Writes the running game of that mode; false (with a log line) when there is no game to save, a
    // value is not finite, or the store could not commit (the previous save then stays on disk).
    static bool GameSave(int mode);
    // Restores the saved game of that mode into the running game scene.
    static void GameLoad(int mode);
    static bool HasGameSave(int mode);
    // Clears the marker only; the data keys stay until the next save overwrites them.
    static void DeleteGameSave(int mode);

    // The running game's values, in key order; empty when the scene holds no player and game manager.
    static std::vector<Entry> Capture(int mode);
    // Marker and entries in one committed transaction (the step GameSave ends with).
    static bool Write(Preferences& prefs, int mode, const std::vector<Entry>& entries);

    // Lets GameManager perform a pending load (its first frame tick) without linking the humans.
    static void Install();
};

}  // namespace ph
