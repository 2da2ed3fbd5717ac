#pragma once
// The in-game HUD of a game scene. It shows the queued tips one at a time, each for one run of the
// banner's "UIShowTips" animation; the next tip comes up on the frame after the last one ended.
// Taking a tip off the queue is what releases the player in a first game, so a scene without a HUD
// holds its creature for good.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/reflection.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animator.h"

namespace ph {

class GamePlayUI : public Component {
public:
    // The HUD of the running game scene, for the headless bot that reads what it shows.
    static inline GamePlayUI* instance = nullptr;
    // Told once when the preferences store cannot keep progress, or had to be set aside.
    static constexpr const char* kTipNotSaved = "无法保存进度：本次游戏的进度不会被保存。";
    static constexpr const char* kTipDamagedStore = "存档已损坏，已另存一份并重新开始。";

    Ref<UIAnimator> tipsAnima;  // the tip banner, state "UIShowTips"
    Ref<Text> tipsText;         // where the tip is shown

    static void Describe(TypeBuilder<GamePlayUI>& t);

    void OnCreate() override;
    void OnStart() override;
    void OnTick() override;
    void OnDestroy() override;

    bool showTips() const { return showTips_; }

private:
    void UpdateTips();
    bool BannerPlayedOut() const;

    bool showTips_ = false;
};

}  // namespace ph
