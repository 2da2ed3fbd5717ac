/*
 * Runs the HUD by polling. Start reads the mode, binds the click buttons and records the player's
 * current values as baselines; each tick then reads the player's state again and writes it to the
 * widgets. Flashes and counter pops come from comparing that state with the last values kept here,
 * so a baseline has to move together with what is shown. The eating and sucking progress share one
 * slider object. Widgets, the player and the screen manager are checked for null where they are
 * used, so a scene may leave some out.
 */
#include "ui/game_play_ui.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_mode_state.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/desktop_player_keys.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "ui/game_play_ui_manager.h"
#include "world/foods.h"

#include <algorithm>

namespace ph {
namespace {

// The one mode number tested for: any other mode takes the mode 1 branches.
constexpr int kMosquito = ModeNumber(GameMode::Mosquito);

// The time has to pass 1, so a run standing exactly at its end does not count yet. A missing
// animator counts as not played out.
bool PlayedOut(const UIAnimator* a) { return a && a->GetCurrentState(0).normalizedTime > 1.f; }

void Bind(const Ref<Button>& button, std::function<void()> action) {
    if (Button* b = button.get()) b->onClick.AddListener(std::move(action));
}

// Acts only on a change, so it can be called every frame without activating an object that is
// already active.
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get(); o && o->activeSelf() != shown) o->SetActive(shown);
}

// Only the first child is looked at, so a counter's text has to stay first in the hierarchy.
// Callers skip a null result.
Text* FirstChildText(const UIAnimator& item) {
    Transform* child = item.transform().GetChild(0);
    return child ? child->gameObject().GetComponent<Text>() : nullptr;
}

}  // namespace

void GamePlayUI::Describe(TypeBuilder<GamePlayUI>& t) {
    t.Field("eatButton", &GamePlayUI::eatButton)
        .Field("attackButton", &GamePlayUI::attackButton)
        .Field("jumpButton", &GamePlayUI::jumpButton)
        .Field("pauseButton", &GamePlayUI::pauseButton)
        .Field("restryButton", &GamePlayUI::restryButton)
        .Field("hpImg", &GamePlayUI::hpImg)
        .Field("hpNumText", &GamePlayUI::hpNumText)
        .Field("hpAnima", &GamePlayUI::hpAnima)
        .Field("eatSlider", &GamePlayUI::eatSlider)
        .Field("findValueImg", &GamePlayUI::findValueImg)
        .Field("findValueCaption", &GamePlayUI::findValueCaption)
        .Field("pursuedPlane", &GamePlayUI::pursuedPlane)
        .Field("tipsAnima", &GamePlayUI::tipsAnima)
        .Field("tipsText", &GamePlayUI::tipsText)
        .Field("showTimerButton", &GamePlayUI::showTimerButton)
        .Field("timer", &GamePlayUI::timer)
        .Field("smokingButton", &GamePlayUI::smokingButton)
        .Field("flyUpButton", &GamePlayUI::flyUpButton)
        .Field("flyDownButton", &GamePlayUI::flyDownButton)
        .Field("adsorbentButton", &GamePlayUI::adsorbentButton)
        .Field("adsorbentSkinImg", &GamePlayUI::adsorbentSkinImg)
        .Field("outSkinImg", &GamePlayUI::outSkinImg)
        .Field("adsorbentSkinLabel", &GamePlayUI::adsorbentSkinLabel)
        .Field("outSkinLabel", &GamePlayUI::outSkinLabel)
        .Field("smokingLabel", &GamePlayUI::smokingLabel)
        .Field("stopSmokingLabel", &GamePlayUI::stopSmokingLabel)
        .Field("openeUpLevelUIButton", &GamePlayUI::openeUpLevelUIButton)
        .Field("heartRateImg", &GamePlayUI::heartRateImg)
        .Field("beckoningItme", &GamePlayUI::beckoningItme)
        .Field("lockRestoyButton", &GamePlayUI::lockRestoyButton)
        .Field("mode1Controls", &GamePlayUI::mode1Controls)
        .Field("mode2Controls", &GamePlayUI::mode2Controls);
}

void GamePlayUI::OnCreate() { instance = this; }

void GamePlayUI::OnDestroy() {
    // Cleared only while it still points here: if another HUD was created before this one is
    // destroyed, the pointer is already that one's.
    if (instance == this) instance = nullptr;
}

void GamePlayUI::OnStart() {
    // Read before BindButtons, which chooses the buttons to bind by it.
    gameMode = ModeNumber(GameModeState::gameMode);
    BindButtons();
    SetShown(mode1Controls, gameMode != kMosquito);
    SetShown(mode2Controls, gameMode == kMosquito);
    const PlayerManager* pm = PlayerManager::instance;
    if (gameMode == kMosquito && pm) {
        // Blood already in stock becomes the baseline, so the first tick does not pop the counters
        // for it.
        lastSmokingWomanCount = pm->smokingWomanCount;
        lastSmokingManCount = pm->smokingManCount;
        lastSmokingGirlCount = pm->smokingGirlCount;
        // Same order as beckoningItme: girl, woman, man.
        const int counts[3] = {lastSmokingGirlCount, lastSmokingWomanCount, lastSmokingManCount};
        for (size_t i = 0; i < beckoningItme.size() && i < 3; ++i)
            if (UIAnimator* item = beckoningItme[i].get())
                if (Text* text = FirstChildText(*item)) text->text = std::to_string(counts[i]);
        lastHeartRateValue = pm->heartRate;
    }
    if (UIAnimator* banner = tipsAnima.get()) banner->gameObject().SetActive(false);
    // No tip is up yet: the banner is hidden and the on-screen record, which is kept outside this
    // component, starts empty.
    GameEvent::SetOnScreen(std::nullopt);
    lastHp = pm ? pm->hp() : 0;
    AudioSource* source = GetComponent<AudioSource>();
    audioSource = source ? source->RefTo(source) : Ref<AudioSource>();
    // Once per run, the first HUD tells the player what became of the saved progress.
    switch (Preferences::Global().TakeNoticeForTip()) {
        case PrefsNotice::NotSaved:
            // Goes through the ordinary queue, so it waits its turn and is shown by UpdateTips
            // like other tips.
            GameEvent::PushEvent("tips", kTipNotSaved);
            break;
        case PrefsNotice::DamagedSetAside:
            GameEvent::PushEvent("tips", kTipDamagedStore);
            break;
        case PrefsNotice::None:
            break;
    }
}

// The eat and fly buttons are missing here on purpose of their type: they are held, not clicked,
// and UpdateButton polls them. The handlers look up the player or manager at the click instead of
// capturing a pointer that could outlive its object.
void GamePlayUI::BindButtons() {
    Bind(pauseButton, [] {
        if (GamePlayUIManager* m = GamePlayUIManager::instance) m->GamePause();
    });
    Bind(showTimerButton, [this] { ShowTimer(); });
    if (gameMode != kMosquito) {
        Bind(attackButton, [] {
            if (PlayerManager* pm = PlayerManager::instance) pm->Attack();
        });
        Bind(jumpButton, [] {
            if (PlayerManager* pm = PlayerManager::instance) pm->Jump();
        });
        Bind(restryButton, [] {
            if (PlayerManager* pm = PlayerManager::instance) pm->Restry();
        });
        // The suck, attach and evolution buttons below are bound in mode 2 only.
        return;
    }
    Bind(smokingButton, [] {
        if (PlayerManager* pm = PlayerManager::instance) pm->Smoking();
    });
    Bind(adsorbentButton, [] {
        if (PlayerManager* pm = PlayerManager::instance) pm->AdsorbentSkin();
    });
    Bind(openeUpLevelUIButton, [] {
        if (GamePlayUIManager* m = GamePlayUIManager::instance) m->UpLevel();
    });
}

void GamePlayUI::OnTick() {
    // The clock's desktop shortcut.
    if (Input::GetKeyDown(Key::T) && showTimerButton && showTimerButton->gameObject().activeSelf())
        ShowTimer();
    // Hidden first, then shown again by the updates below while eating or sucking goes on. In mode
    // 1 nothing else hides it, so without this line it would stay up after the eat button is
    // released.
    SetShown(eatSlider, false);
    UpdateButton();
    UpdateHp();
    UpdatePursued();
    UpdateTips();
    if (gameMode == kMosquito) {
        UpdateSmokingSlider();
        UpdateBeckoningItme();
        UpdateHeartRate();
        UpdateAdsorbentFace();
    } else {
        UpdateFindValue();
    }
}

void GamePlayUI::UpdateButton() {
    PlayerManager* pm = PlayerManager::instance;
    PlayerController* pc = PlayerController::instance;
    if (gameMode == kMosquito) {
        // With the controller disabled no flight call is made at all, not even the stop.
        if (pc && pc->enabled()) {
            const bool up = flyUpButton && flyUpButton->isDown;
            const bool down = flyDownButton && flyDownButton->isDown;
            if (up) pc->FlyUp();
            if (down) pc->FlyDown();
            // The desktop's fly keys hold the flight on their own; stopping it here would cancel them.
            const DesktopPlayerKeys* keys = pc->GetComponent<DesktopPlayerKeys>();
            // The stop is sent on every frame without a held control, so releasing a button needs
            // no event of its own.
            if (!up && !down && !(keys && keys->holdsFlight())) pc->FlyStop();
        }
        UpdateSmokingSlider();
    } else if (eatButton && eatButton->isDown && pm) {
        pm->FindFoods();
        pm->EatFood();
        UpdateEatSlider();
    } else if (const DesktopPlayerKeys* keys = pc ? pc->GetComponent<DesktopPlayerKeys>() : nullptr;
               keys && keys->holdsEat()) {
        // Eating by the desktop key (which does the eating itself) shows the same progress.
        UpdateEatSlider();
    }
    if (Button* clock = showTimerButton.get()) {
        // ShowTimer hides the button and starts the clock's animation; once that has run past its
        // end the button comes back here. Without a clock panel the button stays hidden.
        const bool shown = PlayedOut(timer.get());
        if (clock->gameObject().activeSelf() != shown) clock->gameObject().SetActive(shown);
    }
}

void GamePlayUI::UpdateHp() {
    const PlayerManager* pm = PlayerManager::instance;
    if (!pm) return;
    const int hp = pm->hp();
    // The casts keep the fraction: 30 of 120 gives 0.25, where whole numbers would give 0. A
    // maximum of 0 shows an empty bar instead of dividing by it.
    if (UiImage* bar = hpImg.get()) bar->fillAmount = pm->maxHp > 0 ? float(hp) / float(pm->maxHp) : 0.f;
    if (Text* number = hpNumText.get()) number->text = std::to_string(hp);
    UIAnimator* flash = hpAnima.get();
    if (hp < lastHp) {
        lastHp = hp;
        // Each further loss restarts the flash from its beginning, even while one is running.
        if (flash) flash->Play("UIHpBeAttack", 0, 0.f);
    } else if (hp > lastHp) {
        // A rise moves the baseline without a flash, so the next loss is measured from the new
        // value: 50, 80, 70 flashes at 70, which a baseline left at 50 would miss.
        lastHp = hp;
    }
    if (pm->beFind && flash) {
        // A flash that has played out is over (its state stays current here, with no way back to idle).
        const UIAnimatorStateInfo now = flash->GetCurrentState(0);
        const bool flashing =
            (now.IsName("UIHpBeFind") || now.IsName("UIHpBeAttack")) && now.normalizedTime <= 1.f;
        // A hit flash still running is left to finish first; after that the found flash repeats
        // for as long as beFind holds.
        if (!flashing) flash->Play("UIHpBeFind", 0, 0.f);
    }
}

void GamePlayUI::UpdatePursued() {
    const PlayerManager* pm = PlayerManager::instance;
    // No player counts as not pursued, so the warning is hidden and its sound stopped.
    const bool pursued = pm && pm->pursued;
    SetShown(pursuedPlane, pursued);
    AudioSource* source = audioSource.get();
    if (!source) return;
    if (pursued) {
        if (AudioManager::instance) AudioManager::instance->PlayMusic(source, "BeFind");
    } else if (source->isPlaying()) {
        // Outside a pursuit whatever plays on this object's audio source is stopped, so other
        // sounds cannot share that source.
        source->Stop();
    }
}

bool GamePlayUI::BannerPlayedOut() const { return PlayedOut(tipsAnima.get()); }

void GamePlayUI::UpdateTips() {
    UIAnimator* banner = tipsAnima.get();
    // Without a banner nothing is taken off the queue, and the tips stay waiting in it.
    if (!banner) return;
    // showTips_ stays true from the moment a tip is popped until its run has ended; while it is
    // true the queue is not touched, so a tip is never cut short by the next.
    if (showTips_) {
        if (BannerPlayedOut()) {
            showTips_ = false;
            GameEvent::SetOnScreen(std::nullopt);
        }
    } else if (GameEvent::count() >= 1) {
        if (const auto tip = GameEvent::PopEvent()) {
            showTips_ = true;
            GameEvent::SetOnScreen(tip);
            // The banner was switched off after its last run, so it is activated before its
            // animation is started from the beginning.
            banner->gameObject().SetActive(true);
            banner->Play("UIShowTips", 0, 0.f);
            if (Text* text = tipsText.get()) text->text = tip->context;
        }
    }
    if (BannerPlayedOut()) banner->gameObject().SetActive(false);
}

void GamePlayUI::SetSlider(float value) {
    GameObject* o = eatSlider.get();
    if (!o) return;
    if (Slider* slider = o->GetComponent<Slider>()) slider->SetValue(value);
}

void GamePlayUI::UpdateEatSlider() {
    const PlayerManager* pm = PlayerManager::instance;
    // findFoods is the food the player has found; with none, the slider stays hidden as OnTick
    // left it.
    if (!pm || !pm->findFoods) return;
    SetShown(eatSlider, true);
    // The eating times are read from the found object's parent, so the Foods component has to sit
    // exactly one level above it.
    Transform* parent = pm->findFoods->transform().parent();
    const Foods* food = parent ? parent->gameObject().GetComponent<Foods>() : nullptr;
    // A timer of 1.5 with an eatTime of 3 fills half. With an eatTime of 0 the slider keeps its
    // last value, which avoids a division by zero.
    if (food && food->eatTime > 0.f) SetSlider(food->eatTimer / food->eatTime);
}

void GamePlayUI::UpdateSmokingSlider() {
    const PlayerManager* pm = PlayerManager::instance;
    if (!pm || !pm->inSmoking) {
        SetShown(eatSlider, false);
        return;
    }
    SetShown(eatSlider, true);
    // The sucking time is kept per blood type, so lastBloodType has to be a valid index while
    // inSmoking holds.
    const float progress = pm->staSmokingTime[static_cast<size_t>(pm->lastBloodType)];
    // A time of 2 against a smokingTime of 8 gives 0.25; a smokingTime of 0 shows an empty slider.
    SetSlider(pm->smokingTime > 0.f ? progress / pm->smokingTime : 0.f);
}

void GamePlayUI::UpdateFindValue() {
    const PlayerManager* pm = PlayerManager::instance;
    // The check for an empty list also covers the uses of image 0 below.
    if (!pm || findValueImg.empty()) return;
    const float dt = Time::deltaTime();
    const float a = dt * 2.5f;
    if (pm->beFindValue != 0.f) {
        // Closes 4% of the remaining gap per call: from 0 towards 0.5 it goes to 0.02, then
        // 0.0392. When beFindValue drops to 0 the fill is left where it stands and fades out with
        // the gauge.
        if (UiImage* fill = findValueImg[0].get())
            fill->fillAmount = Lerp(fill->fillAmount, pm->beFindValue, 0.04f);
        // Fades in by 2.5 times the frame time of what remains: at 0.02 s that is 5%. Clamp01
        // matters for frames longer than 0.4 s, where the factor would pass 1 and overshoot.
        for (const Ref<UiImage>& img : findValueImg)
            if (UiImage* i = img.get()) i->SetAlpha(Lerp(i->alpha(), 1.f, Clamp01(a)));
    } else {
        // The factor adds up to 3 times the frame time, so the gauge fades out a little faster
        // than it fades in: 6% of what remains at 0.02 s.
        for (const Ref<UiImage>& img : findValueImg)
            if (UiImage* i = img.get()) i->SetAlpha(Lerp(i->alpha(), 0.f, Clamp01(a + dt * 0.5f)));
    }
    // The label goes with the gauge: alone on the screen it would name nothing.
    if (Text* caption = findValueCaption.get())
        if (const UiImage* fill = findValueImg[0].get()) caption->SetAlpha(fill->alpha());
}

void GamePlayUI::ShowCounter(int item, int count) {
    // Callers pass 0 to 2; a HUD with fewer counters skips the ones it lacks.
    if (item >= static_cast<int>(beckoningItme.size())) return;
    UIAnimator* a = beckoningItme[static_cast<size_t>(item)].get();
    if (!a) return;
    if (Text* text = FirstChildText(*a)) text->text = std::to_string(count);
    a->Play("Show", 0, 0.f);
}

void GamePlayUI::UpdateBeckoningItme() {
    const PlayerManager* pm = PlayerManager::instance;
    if (!pm) return;
    // The numbers always tell the stock, also after blood was spent in the evolution panel; only
    // a rise above what was shown before pops its counter.
    const int counts[3] = {pm->smokingGirlCount, pm->smokingWomanCount, pm->smokingManCount};
    // The text is compared first, so a label is written only when its number has changed.
    for (size_t i = 0; i < beckoningItme.size() && i < 3; ++i)
        if (UIAnimator* item = beckoningItme[i].get())
            if (Text* text = FirstChildText(*item); text && text->text != std::to_string(counts[i]))
                text->text = std::to_string(counts[i]);
    // One counter per frame: a second rise waits for the next.
    if (pm->smokingGirlCount > lastSmokingGirlCount) {
        // Spending blood does not lower this baseline: after 5 falls to 2, gains back up to 5
        // change only the number, and 6 pops the counter again.
        lastSmokingGirlCount = pm->smokingGirlCount;
        ShowCounter(0, lastSmokingGirlCount);
    } else if (pm->smokingWomanCount > lastSmokingWomanCount) {
        // A baseline moves only in the branch that is taken, so a rise passed over in this frame
        // is still found in a later one.
        lastSmokingWomanCount = pm->smokingWomanCount;
        ShowCounter(1, lastSmokingWomanCount);
    } else if (pm->smokingManCount > lastSmokingManCount) {
        lastSmokingManCount = pm->smokingManCount;
        ShowCounter(2, lastSmokingManCount);
    }
}

void GamePlayUI::UpdateHeartRate() {
    const PlayerManager* pm = PlayerManager::instance;
    if (!pm || pm->heartRate == lastHeartRateValue) return;
    lastHeartRateValue = pm->heartRate;
    // Rates of 0 or less use image 0, 1 uses image 1, and anything higher, such as 5, uses image
    // 2.
    const size_t shown = lastHeartRateValue <= 0 ? 0 : lastHeartRateValue == 1 ? 1 : 2;
    // Switches on the chosen image and the others off. If the list is too short to hold the chosen
    // one, all of them go off.
    for (size_t i = 0; i < heartRateImg.size(); ++i)
        if (UiImage* img = heartRateImg[i].get()) img->gameObject().SetActive(i == shown);
}

namespace {

void SetLabel(Button& button, const std::string& text) {
    // An empty text keeps the label the button already has.
    if (text.empty()) return;
    // Searches the direct children in order and changes the first one that has a Text, so the
    // label need not be the first child.
    for (Transform* child : button.transform().children())
        if (Text* label = child->gameObject().GetComponent<Text>()) {
            label->text = text;
            return;
        }
}

}  // namespace

void GamePlayUI::UpdateAdsorbentFace() {
    // The face follows the attachment, however it ended (a detach by a blow included).
    const PlayerManager* pm = PlayerManager::instance;
    if (!pm) return;
    if (Button* button = adsorbentButton.get()) {
        const int face = pm->inSkin ? 1 : 0;
        // adsorbentFace starts at -1, which matches neither face, so the first call sets the image
        // and label whatever the state; later calls act only on a change.
        if (face != adsorbentFace) {
            adsorbentFace = face;
            if (UiImage* img = button->image()) img->sprite = face ? outSkinImg : adsorbentSkinImg;
            SetLabel(*button, face ? outSkinLabel : adsorbentSkinLabel);
        }
    }
    // The suck button stops the sucking it started: it says so while the mosquito sucks.
    if (Button* button = smokingButton.get()) {
        const int face = pm->inSmoking ? 1 : 0;
        if (face != smokingFace) {
            smokingFace = face;
            SetLabel(*button, face ? stopSmokingLabel : smokingLabel);
        }
    }
}

void GamePlayUI::ShowTimer() {
    // Rewinds the clock's animation, so UpdateButton sees it as not played out and keeps the
    // button hidden until the run ends. Since the T key needs the button to be active, it cannot
    // restart a running clock.
    if (UIAnimator* clock = timer.get()) clock->Play("UIShowTimer", 0, 0.f);
    if (Button* b = showTimerButton.get()) b->gameObject().SetActive(false);
}

}  // namespace ph
