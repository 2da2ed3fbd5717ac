/*
 * Turns clicks and UI messages into advert requests, and a watched rewarded video into its reward.
 * A request stores its reward type and hands the bridge a callback; when that runs, the stored
 * type picks the reward. Permanent unlocks are stored as 1 in the preferences, and OnStart reads
 * them back to take the matching covers away.
 */
#include "ads/ads_manager.h"

#include "ads/android_tool.h"
#include "ads/get_add_blood.h"
#include "core/game_manager.h"
#include "core/game_mode_state.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/random.h"
#include "player/player_manager.h"

#include <array>

namespace ph {
namespace {

void Hide(const Ref<GameObject>& cover) {
    if (GameObject* o = cover.get()) o->SetActive(false);
}

// Looked up afresh for each reward. Null when there is no game manager, no player or no
// PlayerManager on it, and the callers then skip the player's part.
PlayerManager* Player() {
    GameManager* gm = GameManager::instance;
    GameObject* player = gm ? gm->player.get() : nullptr;
    return player ? player->GetComponent<PlayerManager>() : nullptr;
}

}  // namespace

void AdsManager::Describe(TypeBuilder<AdsManager>& t) {
    t.Field("showAdButton", &AdsManager::showAdButton)
        .Field("lockMode2", &AdsManager::lockMode2)
        .Field("lockRestoyButton", &AdsManager::lockRestoyButton)
        .Field("watchAdGetPropPlane", &AdsManager::watchAdGetPropPlane);
}

// A key that was never stored reads as 0 and so counts as locked.
bool AdsManager::Unlocked(const std::string& key) { return Preferences::Global().GetInt(key, 0) == 1; }

void AdsManager::OnStart() {
    // The HUD's cover only in a game of mode 1: the menu has no HUD to touch.
    if (GameManager::instance && GameModeState::gameMode == GameMode::Cockroach &&
        Unlocked(kUnlockRestoyButton))
        Hide(lockRestoyButton);
    if (lockMode2 && Unlocked(kUnlockMode2)) Hide(lockMode2);
    for (const Ref<Button>& ref : showAdButton) {
        Button* button = ref.get();
        if (!button) continue;
        // Holds a Ref instead of `this`, so a click after this manager is gone does nothing.
        button->onClick.AddListener([self = RefTo(this)] {
            if (AdsManager* ads = self.get()) ads->WatchInterstitialAd();
        });
    }
}

bool AdsManager::OnMessage(const std::string& name, const std::string& arg) {
    if (name == "WatchVideoAdGetProp") {
        WatchVideoAdGetProp(arg);
        return true;
    }
    if (name == "WatchInterstitialAd") {
        WatchInterstitialAd();
        return true;
    }
    return false;
}

void AdsManager::WatchVideoAdGetProp(const std::string& type) {
    // One field serves all requests: a second request before the report overwrites it, just as the
    // bridge replaces the callback, so the one report grants the latest type.
    Type = type;
    // The bridge outlives this scene; a report that comes after a scene load finds this manager gone.
    AndroidTool::single(*scene()).CallAdEvent(AndroidToolEnum::AllVideo, [self = RefTo(this)] {
        if (AdsManager* ads = self.get())
            ads->WatchVideoAdGetPropCallBack();
        else
            Debug::LogWarning("advert watched after its scene closed: no reward");
    });
}

void AdsManager::WatchVideoAdGetPropCallBack() {
    // A type that matches none of the branches grants nothing.
    if (Type == kAddHp) {
        if (PlayerManager* player = Player()) player->SetHp(player->maxHp);
    } else if (Type == kAddBlood) {
        std::array<int, GetAddBlood::kTexts> draws{};
        // The upper bound is exclusive, so each draw is 1, 2 or 3. The same draws are shown and
        // added: 2, 1, 3 gives the girl's count 2, the man's 1 and the woman's 3. Without a plane
        // they are still added.
        for (int& d : draws) d = Random::Range(1, 4);
        if (GetAddBlood* plane = watchAdGetPropPlane.get()) plane->Show(draws);
        if (PlayerManager* player = Player()) {
            player->smokingGirlCount += draws[0];
            player->smokingManCount += draws[1];
            player->smokingWomanCount += draws[2];
        }
    } else if (Type == kUnlockMode2) {
        Unlock(kUnlockMode2, lockMode2);
    } else if (Type == kUnlockRestoyButton) {
        Unlock(kUnlockRestoyButton, lockRestoyButton);
    }
}

void AdsManager::Unlock(const char* key, const Ref<GameObject>& cover) {
    // Written and saved before the cover goes, so a crash right after cannot show an unlock that is lost.
    Preferences& prefs = Preferences::Global();
    prefs.SetInt(key, 1);
    // A failed save is only logged; the cover is hidden all the same.
    if (const Status saved = prefs.Save(); !saved.ok())
        Debug::LogError(std::string("AdsManager: ") + key + " not saved: " + saved.message());
    Hide(cover);
}

void AdsManager::WatchInterstitialAd() { AndroidTool::single(*scene()).Ad2Func(); }

}  // namespace ph
