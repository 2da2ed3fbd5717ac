/*
 * Sets the game up at creation, links the humans to the player's vitals at start, and then runs
 * everything from its ticks. Each frame tick performs a pending load first, then moves the
 * tutorial on, refills empty spawn points and advances the clock. The clock's hour decides the
 * sun, lamps, sky, music and the expert's visits. The fixed tick tests for a win, records the
 * first one and calls the registered win screen.
 */
#include "core/game_manager.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_load.h"
#include "core/game_mode_state.h"
#include "core/i_human_state.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture_2d.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "player/player_manager.h"

#include <cmath>
#include <cstdio>

namespace ph {
namespace {

// In the order they are shown.
constexpr const char* kMosquitoOpeningTips[] = {
    "你是一只蚊子。",         "吸血可使你进化。",           "点击右侧按钮可打开进化面板",
    "进化到最顶级可赶走人类", "靠近皮肤或较薄衣物可吸血。", "去找个人类给他叮个大包吧！",
    "根据屏幕标记找到卧室",
};
constexpr const char* kCockroachOpeningTips[] = {
    "你是一只蟑螂。",
    "你需要击败所有的人类。",
    "你很饿，先去找点吃的吧。",
    "跟随红线移动",
};

// Within this distance of the woman, the man or the girl the mosquito's tutorial moves on.
constexpr float kTutorialHumanDistance = 3.0f;

void Tip(const char* text) { GameEvent::PushEvent("tips", text); }

// A null object gives an empty reference, so a tag that no object carries needs no check at the
// call.
Ref<Transform> TransformRef(GameObject* o) {
    return o ? Ref<Transform>(&o->transform(), o->lifeToken()) : Ref<Transform>();
}

}  // namespace

void GameManager::FoodsPos::Describe(StructBuilder<FoodsPos>& b) {
    // inRebirth and staTime are left out because RespawnStep works them out while the game runs.
    b.Field("transform", &FoodsPos::transform)
        .Field("foodsPre", &FoodsPos::foodsPre)
        .Field("foods", &FoodsPos::foods)
        .Field("time", &FoodsPos::time);
}

void GameManager::FoodRebirth::Describe(StructBuilder<FoodRebirth>& b) {
    b.Field("name", &FoodRebirth::name).Field("foodsPos", &FoodRebirth::foodsPos);
}

void GameManager::Describe(TypeBuilder<GameManager>& t) {
    // Only authored references and settings are listed. The clock starts from its initialisers and
    // the routes are built in OnCreate.
    t.Field("player", &GameManager::player)
        .Field("woman", &GameManager::woman)
        .Field("man", &GameManager::man)
        .Field("girl", &GameManager::girl)
        .Field("expert", &GameManager::expert)
        .Field("sunLight", &GameManager::sunLight)
        .Field("houseLight", &GameManager::houseLight)
        .Field("sunSkybox", &GameManager::sunSkybox)
        .Field("duskSkybox", &GameManager::duskSkybox)
        .Field("nightSkybox", &GameManager::nightSkybox)
        .Field("goOutHousePath", &GameManager::goOutHousePath)
        .Field("foodRebirths", &GameManager::foodRebirths)
        .Field("mouseRebirths", &GameManager::mouseRebirths)
        .Field("spiderRebirths", &GameManager::spiderRebirths)
        .Field("newPlayerTip", &GameManager::newPlayerTip)
        .Field("musicPlayer", &GameManager::musicPlayer);
}

GameManager::Route GameManager::RemoveParent(const Route& transforms) {
    if (transforms.empty()) return {};
    return Route(transforms.begin() + 1, transforms.end());
}

Status GameManager::Validate(Scene& staging) {
    bool gameScene = false;
    for (GameObject* root : staging.roots())
        if (root->GetComponentInChildren<GameManager>(true)) gameScene = true;
    // A scene without a GameManager, such as a menu, needs no routes and passes.
    if (!gameScene) return {};
    std::string missing;
    for (const char* name : kRouteContainers) {
        if (staging.Find(name)) continue;
        // Collects every missing name instead of stopping at the first, so one error lists them
        // all: without ManPath and GirlPath it ends in "ManPath", "GirlPath".
        missing += (missing.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    }
    if (missing.empty()) return {};
    const std::string scene =
        staging.name().empty() ? "the game scene" : "game scene \"" + staging.name() + "\"";
    return Status::Error(scene + " has no active route container " + missing);
}

GameManager::Route GameManager::RouteFrom(const char* container) const {
    GameObject* root = scene()->Find(container);
    if (!root) {
        // Validate keeps such scenes from loading; a scene built in code just gets an empty route.
        Debug::LogError(std::string("GameManager: no route container \"") + container + "\" in the scene");
        return {};
    }
    Route all;
    // The walk gives the container itself first, which is why RemoveParent drops one element. A
    // container with no active descendants therefore yields an empty route.
    root->transform().WalkActive([&](Transform& t) { all.push_back(TransformRef(&t.gameObject())); });
    return RemoveParent(all);
}

void GameManager::OnCreate() {
    instance = this;

    manPath = RouteFrom("ManPath");
    womanPath = RouteFrom("WomanPath");
    girlPath = RouteFrom("GirlPath");
    expertPath[0] = RouteFrom("ExpertPath1");
    expertPath[1] = RouteFrom("ExpertPath2");
    // This is a copy, so a later change to the first route would not show up in the third.
    expertPath[2] = expertPath[0];
    toBedroomPath = TransformRef(scene()->FindWithTag("ToBedroomPath"));
    inBedroomPath = RouteFrom("BedroomPath");
    bedroomBedPath = TransformRef(scene()->FindWithTag("BedroomBed"));
    mouseInBedRoomPath = RouteFrom("MouseBedroomPath");
    mouseInChildRoomPath = RouteFrom("MouseChildroomPath");
    mouseInKitchenRoomPath = RouteFrom("MouseKitchenroomPath");

    SetCurrentTimeSkyBox();
    // Must run before StartTutorial, which reads the count to tell whether this is the first game
    // of the mode.
    CountGamePlayed();
    StartTutorial();
}

void GameManager::OnStart() {
    // The player's vitals reach each human by its blood type.
    PlayerManager* vitals = player ? player->GetComponent<PlayerManager>() : nullptr;
    if (!vitals) return;
    // The slot is chosen by blood type, not by position in this list, so the order of these four
    // lines is free. Empty references are passed on as they are.
    vitals->bloodHumans[static_cast<size_t>(BloodType::Girl)] = girl;
    vitals->bloodHumans[static_cast<size_t>(BloodType::Woman)] = woman;
    vitals->bloodHumans[static_cast<size_t>(BloodType::Man)] = man;
    vitals->bloodHumans[static_cast<size_t>(BloodType::Expert)] = expert;
}

void GameManager::OnDestroy() {
    // If another manager has already taken the pointer, it must survive this one's destruction.
    if (instance == this) instance = nullptr;
}

void GameManager::CountGamePlayed() {
    Preferences& prefs = Preferences::Global();
    // Each mode has its own key, so mode number 2 counts under GamePlayCount2 and the first game
    // of either mode gets its tutorial.
    const std::string key = "GamePlayCount" + std::to_string(ModeNumber(GameModeState::gameMode));
    prefs.SetInt(key, prefs.GetInt(key, 0) + 1);
    gamePlayerCount = prefs.GetInt(key, 0);
    if (const Status saved = prefs.Save(); !saved.ok())
        Debug::LogWarning("GameManager: the games-started count was not saved: " + saved.message());
}

void GameManager::StartTutorial() {
    // The count already includes this game, so 1 means the first. The guide is switched off here
    // because the scene may hold it active.
    if (gamePlayerCount != 1) {
        if (newPlayerTip) newPlayerTip->SetActive(false);
        return;
    }
    if (GameModeState::gameMode == GameMode::Mosquito) {
        for (const char* tip : kMosquitoOpeningTips) Tip(tip);
        if (newPlayerTip) newPlayerTip->SetActive(true);
    } else {
        if (newPlayerTip) newPlayerTip->SetActive(true);
        for (const char* tip : kCockroachOpeningTips) Tip(tip);
    }
    // The tips queued above keep the player still: GuideTutorial gives control back once the queue
    // is empty.
    HoldPlayer(true);
}

void GameManager::HoldPlayer(bool hold) {
    // Without a player or controller this does nothing. Setting the same state again is expected,
    // since GuideTutorial releases the player on every tick that finds the queue empty.
    PlayerController* controller = player ? player->GetComponent<PlayerController>() : nullptr;
    if (controller) controller->SetEnabled(!hold);
}

void GameManager::OnTick() {
    // A "continue" takes effect here, after every creation and start of the scene.
    if (GameLoad::loadGame) {
        // Cleared before the call, so the load runs once and a request made during it is kept for
        // the next tick. With no perform installed, the request is dropped.
        GameLoad::loadGame = false;
        if (GameLoad::perform) GameLoad::perform(ModeNumber(GameModeState::gameMode));
    }
    // These steps follow the load so that they work on the state it leaves behind.
    GuideTutorial();
    Respawn(mouseRebirths);
    Respawn(spiderRebirths);
    Respawn(foodRebirths);
    AdvanceClock();
}

void GameManager::GuideTutorial() {
    if (gamePlayerCount != 1) return;
    // Released once the HUD has taken every opening tip, even if the guide ended before that.
    if (GameEvent::count() == 0) HoldPlayer(false);
    // The closing tips are given once. The release above has to stay ahead of this return, or a
    // guide that finished early would leave the player held.
    if (newPlayerTips) return;
    if (GameModeState::gameMode == GameMode::Cockroach) {
        // The guide line switches itself off when the player reaches its end.
        if (newPlayerTip && newPlayerTip->activeInHierarchy()) return;
        // A missing guide counts as finished, so the closing tips are then queued on the first
        // tick.
        newPlayerTips = true;
        Tip("桌上好像有水果可以吃");
        Tip("爬上去看看");
    } else if (GameModeState::gameMode == GameMode::Mosquito) {
        if (!player) return;
        const Vec3 at = player->transform().position();
        for (const Ref<GameObject>* human : {&woman, &man, &girl}) {
            // A human exactly 3 units away is near enough. Empty references are skipped, and the
            // first human in range ends the search.
            if (!*human || glm::distance(at, (*human)->transform().position()) > kTutorialHumanDistance)
                continue;
            newPlayerTips = true;
            if (newPlayerTip) newPlayerTip->SetActive(false);
            Tip("靠近皮肤或轻薄衣物");
            Tip("点击最右下角的皮肤开始吸血");
            return;
        }
    }
}

void GameManager::Respawn(std::vector<FoodRebirth>& groups) {
    // Both loops go by reference because RespawnStep writes the timer and the new object back into
    // the point.
    for (FoodRebirth& group : groups)
        for (FoodsPos& point : group.foodsPos) RespawnStep(point);
}

void GameManager::RespawnStep(FoodsPos& point) {
    // Only destruction empties a point: an eaten-down food or a knocked-out creature still holds it.
    if (point.foods) {
        // Ends the wait on the tick after a refill, and makes the next loss start a fresh one.
        point.inRebirth = false;
        return;
    }
    const float now = Time::time();
    if (!point.inRebirth) {
        point.inRebirth = true;
        // The wait runs from the tick that finds the point empty. A point authored without an
        // object therefore starts waiting on the first tick.
        point.staTime = now;
    }
    // With time 30 and the point found empty at 100 s, the refill comes on the first tick at or
    // after 130 s. A point lacking a place or a template stays empty.
    if (now - point.staTime < point.time || !point.transform || !point.foodsPre) return;
    GameObject* spawned =
        scene()->Instantiate(point.foodsPre, point.transform->position(), point.transform->rotation());
    // If nothing was made, the point stays empty with its old start time, so the next tick tries
    // again at once.
    if (spawned) point.foods = spawned->ref();
}

void GameManager::PlayMusic(const std::string& name) {
    // Without an AudioManager the request is dropped, so callers need no check of their own.
    if (AudioManager::instance) AudioManager::instance->PlayMusic(musicPlayer.get(), name);
}

void GameManager::AdvanceClock() {
    minute += Time::deltaTime();
    // Frame deltas are floats (1/60 s is not exact): the hour turns on the frame that reaches it
    // within a hair, not one frame later.
    const bool hourChanged = minute >= 60.0 - 1e-4;
    if (hourChanged) {
        ++hour;
        minute = 0.0;  // a long frame still moves the clock by one hour only
        // At midnight this sees hour 24 and the old day, because the wrap comes below. ChangeHour
        // acts only on hours 6 and 12 to 14, so the unwrapped value matches nothing there.
        ChangeHour();
    }

    // After 23:00 on day 1 the hour reaches 24 and becomes hour 0 of day 2. The sun is switched
    // off here because this branch bypasses the test below.
    if (hour > 23) {
        hour = 0;
        ++day;
        if (sunLight) sunLight->SetEnabled(false);
    } else if (sunLight) {
        // The sun stays on through the whole of hour 17, the dusk hour, and goes out at 18:00 when
        // the lamps come on.
        sunLight->SetEnabled(hour >= 6 && hour <= 17);
    }

    // Asked every frame outside the lamp hours: it starts whenever the music source falls silent.
    const bool lampHours = hour >= 18 && hour <= 21;
    if (!lampHours) PlayMusic("NightBGM");
    for (const Ref<Light>& lamp : houseLight)
        if (lamp) lamp->SetEnabled(lampHours);

    // lastHour starts at 0 and the clock at 6, so the first tick normally sets the sky again after
    // OnCreate. Later the texture is set only when the hour differs.
    if (hour != lastHour) {
        lastHour = hour;
        SetCurrentTimeSkyBox();
    }

    if (hourChanged) {
        // Recorded after the wrap, so midnight is listed as day 2, 00:00 and not as day 1, 24:00.
        hourChanges_.push_back({day, hour, Time::preciseTime()});
        char line[64];
        std::snprintf(line, sizeof line, "clock: day %d, %02d:00", day, hour);
        Debug::Log(line);
    }
}

void GameManager::ChangeHour() {
    if (hour == 6) PlayMusic("ToDay");
    // Visits fall on days 3, 6, 9 and so on. This runs once at each of 12:00, 13:00 and 14:00, so
    // an expert switched off at 12:30 is back at 13:00.
    if (GameModeState::gameMode != GameMode::Mosquito || day % 3 != 0 || hour < 12 || hour > 14) return;
    if (expert) expert->SetActive(true);
    if (day == 3) {
        Tip("拥有特殊血型的人出现了");
        PlayMusic("LevelUp");
    }
}

void GameManager::SetCurrentTimeSkyBox() {
    const std::string* sky = &duskSkybox;  // hours outside 0..24
    // Hours 6 to 16 are day, 17 is dusk, and 18 to 5 are night. The night sky therefore outlasts
    // the lamps, which go out at 22:00.
    if (hour >= 6 && hour <= 16)
        sky = &sunSkybox;
    else if (hour == 17)
        sky = &duskSkybox;
    else if ((hour >= 0 && hour <= 5) || (hour >= 18 && hour <= 24))
        sky = &nightSkybox;
    RenderSettings::Of(*scene()).skybox->SetTextureFile("_Tex", *sky);
}

bool GameManager::GameWon() const {
    if (GameModeState::gameMode == GameMode::Cockroach) {
        for (const Ref<GameObject>* human : {&woman, &girl, &man}) {
            const IHumanState* s = *human ? (*human)->GetComponent<IHumanState>() : nullptr;
            // An absent human blocks the win in this mode, as does one without an IHumanState,
            // whereas the other mode counts an absent human as gone. The expert plays no part
            // here.
            if (!s || !s->inDeadState()) return false;
        }
        return true;
    }
    // A human that was never there (the expert between visits) counts as gone.
    for (const Ref<GameObject>* human : {&girl, &woman, &man, &expert})
        if (*human && (*human)->activeInHierarchy()) return false;
    return true;
}

void GameManager::OnFixedTick() {
    if (!GameWon()) return;
    if (!firstWin_) {
        // Taken once and kept, so the report shows the moment of the first win even if the
        // condition later fails and holds again.
        firstWin_ = Win{day, hour, static_cast<float>(minute), Time::time()};
        char line[96];
        std::snprintf(line, sizeof line, "game won: day %d, %02d:%02d", day, hour, static_cast<int>(minute));
        Debug::Log(line);
    }
    // Every step, as long as it holds: the screen only keeps itself shown.
    if (gameWin) gameWin();
}

std::string GameManager::ClockReport() const {
    // hh:mm to the nearest minute: the clock drifts a hair behind whole frames.
    int shownDay = day, shownHour = hour, shownMinute = static_cast<int>(std::lround(minute));
    // Rounding can reach 60, which has to carry: day 1, hour 23, minute 59.7 is shown as day 2,
    // 00:00. Only the shown copies change, and the brackets still print hour 23 and minute 59.70.
    if (shownMinute >= 60) {
        shownMinute -= 60;
        if (++shownHour > 23) {
            shownHour = 0;
            ++shownDay;
        }
    }
    char buf[160];
    std::snprintf(buf, sizeof buf, "  clock: day %d, %02d:%02d (hour %d, minute %.2f)\n", shownDay, shownHour,
                  shownMinute, hour, minute);
    std::string out = buf;
    out += "  hour changes:";
    if (hourChanges_.empty()) out += " none";
    for (size_t i = 0; i < hourChanges_.size(); ++i) {
        const HourChange& c = hourChanges_[i];
        // The buffer is reused for each entry, so its text is appended to the result before the
        // next one overwrites it.
        std::snprintf(buf, sizeof buf, "%s day %d %02d:00 at %.1f s", i ? "," : "", c.day, c.hour, c.time);
        out += buf;
    }
    out += "\n";
    if (firstWin_) {
        // The minute is cut, not rounded, to agree with the line logged at the win: 12.7 gives 12
        // in both.
        std::snprintf(buf, sizeof buf, "  won: day %d, %02d:%02d at %.1f s\n", firstWin_->day,
                      firstWin_->hour, static_cast<int>(firstWin_->minute), firstWin_->time);
        out += buf;
    }
    return out;
}

}  // namespace ph
