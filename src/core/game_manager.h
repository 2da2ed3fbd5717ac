#pragma once
// The game in progress, one per game scene: references to the player and the humans, the patrol
// route lists built from the scene's named containers, the world clock (day 1 at 06:00, one game
// hour per 60 s of scaled play) with its sun, lamps, sky and music, the expert's visits in mode 2,
// the first-play tips, and the respawn of food, mice and spiders at their spawn points.
// Everything else reaches it through GameManager::instance.

#include "platform/audio/audio_source.h"
#include "platform/content/scene_loader.h"
#include "platform/render/light.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ph {

class GameManager : public Component {
public:
    // One spawn point: while its object is gone, it refills `time` seconds after it was found empty.
    struct FoodsPos {
        static constexpr const char* kStructName = "GameManager.FoodsPos";
        bool inRebirth = false;    // empty and waiting
        Ref<Transform> transform;  // where (position and rotation) the new object appears
        TemplateRef foodsPre;      // what is instantiated
        Ref<GameObject> foods;     // the object spawned here now (authored: the one placed there)
        float staTime = 0.f;       // game time, seconds, when the point was found empty
        float time = 0.f;          // seconds the point stays empty
        static void Describe(StructBuilder<FoodsPos>& b);
    };
    struct FoodRebirth {
        static constexpr const char* kStructName = "GameManager.FoodRebirth";
        std::string name;  // a label for the group
        std::vector<FoodsPos> foodsPos;
        static void Describe(StructBuilder<FoodRebirth>& b);
    };
    using Route = std::vector<Ref<Transform>>;

    // An hour the clock passed: the day and hour it showed then, and the game time.
    struct HourChange {
        int day = 0;
        int hour = 0;
        double time = 0.0;
    };

    // Every game scene holds these, by name; a scene without one of them fails to load.
    static constexpr std::array<const char*, 9> kRouteContainers = {
        "ManPath",     "WomanPath",        "GirlPath",           "ExpertPath1",         "ExpertPath2",
        "BedroomPath", "MouseBedroomPath", "MouseChildroomPath", "MouseKitchenroomPath"};

    static inline GameManager* instance = nullptr;
    // The win screen of the game-flow screens, registered by them when the scene has one; without it
    // the win is only recorded.
    static inline std::function<void()> gameWin;

    // When the game was first won: the clock then and the game time.
    struct Win {
        int day = 0;
        int hour = 0;
        float minute = 0.f;
        float time = 0.f;
    };

    // Authored.
    Ref<GameObject> player;
    Ref<GameObject> woman, man, girl, expert;
    Ref<Light> sunLight;
    std::vector<Ref<Light>> houseLight;
    // Sky textures by name (content/textures/<name>.png).
    std::string sunSkybox, duskSkybox, nightSkybox;
    Ref<Transform> goOutHousePath;  // where humans leave the house
    std::vector<FoodRebirth> foodRebirths, mouseRebirths, spiderRebirths;
    Ref<GameObject> newPlayerTip;  // the first-play guide: shown only in the first game of a mode
    Ref<AudioSource> musicPlayer;  // the shared music source of the game scene

    // The clock: day from 1, hour 0..23, minute 0..60 (one per second of scaled play).
    int day = 1;
    int hour = 6;
    double minute = 0.0;  // double: summed over a whole game, a float falls behind the frames

    // Built at creation from the containers (each container's active descendants in hierarchy order).
    Route manPath, womanPath, girlPath;
    static constexpr size_t kExpertRoutes = 3;
    std::array<Route, kExpertRoutes> expertPath;  // route 1, route 2, route 1 again
    Ref<Transform> toBedroomPath;                 // first object tagged "ToBedroomPath"; may be empty
    Route inBedroomPath;
    Ref<Transform> bedroomBedPath;  // first object tagged "BedroomBed"; may be empty
    Route mouseInBedRoomPath, mouseInChildRoomPath, mouseInKitchenRoomPath;

    static void Describe(TypeBuilder<GameManager>& t);

    // The route without its first element (the container itself); empty stays empty.
    static Route RemoveParent(const Route& transforms);
    // Shows the sky texture of the current hour as the sky material's "_Tex".
    void SetCurrentTimeSkyBox();

    // A scene load step: a scene holding a GameManager must hold every route container, active.
    static Status Validate(Scene& staging);

    // Hours passed in this scene, oldest first.
    const std::vector<HourChange>& hourChanges() const { return hourChanges_; }
    // Report lines: the clock now and the hour changes it passed.
    std::string ClockReport() const;

    // Mode 1: the woman, the girl and the man all knocked out; mode 2: all four humans gone.
    bool GameWon() const;
    // The first win of this scene, if any.
    const std::optional<Win>& firstWin() const { return firstWin_; }

    void OnCreate() override;
    void OnStart() override;
    void OnTick() override;
    void OnFixedTick() override;
    void OnDestroy() override;

private:
    Route RouteFrom(const char* container) const;
    void CountGamePlayed();
    void StartTutorial();
    // The player's controller is off while held (the opening tips of a first game).
    void HoldPlayer(bool hold);
    void GuideTutorial();
    void Respawn(std::vector<FoodRebirth>& groups);
    void RespawnStep(FoodsPos& point);
    void AdvanceClock();
    void ChangeHour();
    void PlayMusic(const std::string& name);

    int lastHour = 0;
    bool newPlayerTips = false;  // the closing tutorial tips were given
    int gamePlayerCount = 0;     // games of this mode started on this device, this one included
    std::vector<HourChange> hourChanges_;
    std::optional<Win> firstWin_;
};

}  // namespace ph
