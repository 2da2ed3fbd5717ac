#include "ui/game_play_ui.h"

#include "core/game_event.h"
#include "platform/prefs/preferences.h"

namespace ph {

void GamePlayUI::Describe(TypeBuilder<GamePlayUI>& t) {
    t.Field("tipsAnima", &GamePlayUI::tipsAnima).Field("tipsText", &GamePlayUI::tipsText);
}

void GamePlayUI::OnCreate() { instance = this; }

void GamePlayUI::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GamePlayUI::OnStart() {
    if (UIAnimator* banner = tipsAnima.get()) banner->gameObject().SetActive(false);
    // Once per run, the first HUD tells the player what became of the saved progress.
    switch (Preferences::Global().TakeNoticeForTip()) {
        case PrefsNotice::NotSaved:
            GameEvent::PushEvent("tips", kTipNotSaved);
            break;
        case PrefsNotice::DamagedSetAside:
            GameEvent::PushEvent("tips", kTipDamagedStore);
            break;
        case PrefsNotice::None:
            break;
    }
}

void GamePlayUI::OnTick() { UpdateTips(); }

bool GamePlayUI::BannerPlayedOut() const {
    const UIAnimator* banner = tipsAnima.get();
    return banner && banner->GetCurrentState(0).normalizedTime > 1.f;
}

void GamePlayUI::UpdateTips() {
    UIAnimator* banner = tipsAnima.get();
    if (!banner) return;
    if (showTips_) {
        if (BannerPlayedOut()) showTips_ = false;
    } else if (GameEvent::count() >= 1) {
        if (const auto tip = GameEvent::PopEvent()) {
            showTips_ = true;
            banner->gameObject().SetActive(true);
            banner->Play("UIShowTips", 0, 0.f);
            if (Text* text = tipsText.get()) text->text = tip->context;
        }
    }
    if (BannerPlayedOut()) banner->gameObject().SetActive(false);
}

}  // namespace ph
