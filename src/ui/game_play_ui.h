#pragma once
// The in-game HUD of a game scene. At start it binds the on-screen buttons of the mode to the
// player's operations and the screen manager's (the clock button in both modes); every frame it
// polls the held buttons and the player's state and shows them: the health bar and number with a
// flash when hurt or found, the noticed gauge (mode 1), the pursued warning, the eating or sucking
// slider, the heart rate and the blood counters (mode 2), and the queued tips one at a time, each
// for one run of the banner's "UIShowTips" animation (the next comes up on the frame after the last
// one ended). Taking a tip off the queue is what releases the player in a first game, so a scene
// without a HUD holds its creature for good.

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/reflection.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_animator.h"
#include "platform/ui/ui_image.h"
#include "ui/on_button_pressed.h"

#include <string>
#include <vector>

namespace ph {

class GamePlayUI : public Component {
public:
    // The HUD of the running game scene, for the headless bot that reads what it shows.
    static inline GamePlayUI* instance = nullptr;
    // Told once when the preferences store cannot keep progress, or had to be set aside.
    static constexpr const char* kTipNotSaved = "无法保存进度：本次游戏的进度不会被保存。";
    static constexpr const char* kTipDamagedStore = "存档已损坏，已另存一份并重新开始。";

    // Authored.
    Ref<OnButtonPressed> eatButton;  // held: eat (mode 1)
    Ref<Button> attackButton;        // bite (mode 1)
    Ref<Button> jumpButton;          // jump (mode 1)
    Ref<Button> pauseButton;
    Ref<Button> restryButton;  // restore upright (mode 1)
    Ref<UiImage> hpImg;        // health bar (fill)
    Ref<Text> hpNumText;
    Ref<UIAnimator> hpAnima;  // "UIHpBeAttack", "UIHpBeFind"
    Ref<GameObject> eatSlider;
    std::vector<Ref<UiImage>> findValueImg;  // noticed gauge; image 0 is the fill
    Ref<Text> findValueCaption;              // the gauge's label, fading with it
    Ref<GameObject> pursuedPlane;
    Ref<UIAnimator> tipsAnima;  // the tip banner, state "UIShowTips"
    Ref<Text> tipsText;
    Ref<Button> showTimerButton;
    Ref<UIAnimator> timer;                         // the clock panel, state "UIShowTimer"
    Ref<Button> smokingButton;                     // suck (mode 2)
    Ref<OnButtonPressed> flyUpButton;              // held (mode 2)
    Ref<OnButtonPressed> flyDownButton;            // held (mode 2)
    Ref<Button> adsorbentButton;                   // attach / detach (mode 2)
    std::string adsorbentSkinImg, outSkinImg;      // the attach button's faces: attach, detach
    std::string adsorbentSkinLabel, outSkinLabel;  // and its label under each face
    std::string smokingLabel, stopSmokingLabel;    // the suck button's label: to suck, to stop
    Ref<Button> openeUpLevelUIButton;              // the evolution panel (mode 2)
    std::vector<Ref<UiImage>> heartRateImg;        // heart rate 0, 1, 2+ (mode 2)
    // Blood counters (mode 2): [0] girl's, [1] woman's, [2] man's; a text as first child, state "Show".
    std::vector<Ref<UIAnimator>> beckoningItme;
    Ref<Button> lockRestoyButton;                  // lies over the restore button until it is unlocked
    Ref<GameObject> mode1Controls, mode2Controls;  // each mode shows only its own controls

    static void Describe(TypeBuilder<GamePlayUI>& t);

    void OnCreate() override;
    void OnStart() override;
    void OnTick() override;
    void OnDestroy() override;

    void ShowTimer();

    bool showTips() const { return showTips_; }

private:
    void BindButtons();
    void UpdateButton();
    void UpdateHp();
    void UpdatePursued();
    void UpdateTips();
    void UpdateEatSlider();
    void UpdateSmokingSlider();
    void UpdateFindValue();
    void UpdateBeckoningItme();
    void UpdateHeartRate();
    void UpdateAdsorbentFace();
    void SetSlider(float value);
    bool BannerPlayedOut() const;
    void ShowCounter(int item, int count);

    int gameMode = 2;
    bool showTips_ = false;
    int lastHp = 0;
    int lastHeartRateValue = 0;
    int lastSmokingWomanCount = 0, lastSmokingManCount = 0, lastSmokingGirlCount = 0;
    int adsorbentFace = -1;  // the face shown: 0 attach, 1 detach
    int smokingFace = -1;    // the suck button's label shown: 0 suck, 1 stop
    Ref<AudioSource> audioSource;
};

}  // namespace ph
