#include "ui/game_play_ui.h"

#include "core/game_event.h"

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
