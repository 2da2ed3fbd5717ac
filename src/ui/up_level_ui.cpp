#include "ui/up_level_ui.h"

#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_manager.h"
#include "platform/scene/game_object.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "ui/game_play_ui_manager.h"
#include "ui/on_button_pressed.h"

#include <string>

namespace ph {
namespace {

struct LevelRow {
    int model;
    int hp;
    float smokingTime;
    float forwardSpeed;
    std::vector<const char*> tips;
};

// Levels 1 to 4; the special level sucks slower than level 3 but is the toughest and fastest.
// Sucking time falls from the fresh mosquito's 4 s (authored on its template) so that the 120 and
// 180 units of the later steps cost about as much play as the first 60: level 3 comes after about
// two nights of feeding on the sleepers, the expert's single unit on day 3 is the shortcut.
const LevelRow kLevels[4] = {
    {1, 200, 3.f, 0.02f, {"进化成功！能力大幅提升！"}},
    {2, 400, 2.f, 0.04f, {"进化成功！能力大幅提升！"}},
    {3, 800, 1.5f, 0.06f, {"你已经是完全体！", "去赶走所有人类！"}},
    {4, 1200, 2.f, 0.08f, {"你已经是特殊体！", "去赶走所有人类！"}},
};

constexpr int kStepCosts[3] = {20, 40, 60};

// Item buttons → track: the girl's blood feeds track 2, the woman's track 0, the man's track 1.
constexpr int kTrackOfItem[3] = {2, 0, 1};
// Cost texts → track.
constexpr int kTrackOfCostText[3] = {2, 1, 0};

Vec4 Rgb(int r, int g, int b) { return Vec4(r / 255.f, g / 255.f, b / 255.f, 1.f); }

void PlayLevelUp() {
    GamePlayUIManager* m = GamePlayUIManager::instance;
    if (m && AudioManager::instance) AudioManager::instance->PlaySound(m->audioSource.get(), "LevelUp");
}

int* Counter(PlayerManager& pm, int item) {
    switch (item) {
        case 0:
            return &pm.smokingGirlCount;
        case 1:
            return &pm.smokingWomanCount;
        case 2:
            return &pm.smokingManCount;
        case 3:
            return &pm.smokingExpertCount;
        default:
            return nullptr;
    }
}

}  // namespace

void UpLevelUI::Describe(TypeBuilder<UpLevelUI>& t) {
    t.Field("closeButton", &UpLevelUI::closeButton)
        .Field("upLevelButton", &UpLevelUI::upLevelButton)
        .Field("itmeButton", &UpLevelUI::itmeButton)
        .Field("itmes", &UpLevelUI::itmes)
        .Field("localLevelImg", &UpLevelUI::localLevelImg)
        .Field("upLocalLevelTipsText", &UpLevelUI::upLocalLevelTipsText)
        .Field("upLevelTipsAnima", &UpLevelUI::upLevelTipsAnima)
        .Field("watchAdGetPropPlane", &UpLevelUI::watchAdGetPropPlane);
}

PlayerManager* UpLevelUI::player() const {
    const GameManager* gm = GameManager::instance;
    GameObject* p = gm ? gm->player.get() : nullptr;
    return p ? p->GetComponent<PlayerManager>() : PlayerManager::instance;
}

void UpLevelUI::OnStart() {
    if (UIAnimator* a = GetComponent<UIAnimator>()) {
        animator = a->RefTo(a);
        // Closed until the screen manager plays it; its speed says which way it last went.
        a->speed = 0.f;
        a->StartPlayback();
    }
    if (Button* b = closeButton.get())
        b->onClick.AddListener([] {
            if (GamePlayUIManager* m = GamePlayUIManager::instance) m->UpLevel();
        });
    for (auto& row : levelUps) row = {kStepCosts[0], kStepCosts[1], kStepCosts[2]};
    for (size_t i = 0; i < itmeButton.size() && i < 4; ++i)
        if (Button* b = itmeButton[i].get())
            b->onClick.AddListener([this, i] {
                // A tap spends one unit; a hold has spent its units while held.
                if (repeated_[i]) {
                    repeated_[i] = false;
                    return;
                }
                SpendBlood(static_cast<int>(i));
            });
    if (Button* b = upLevelButton.get()) b->onClick.AddListener([this] { UpLevel(); });
}

void UpLevelUI::SpendBlood(int item) {
    PlayerManager* pm = player();
    int* stock = pm ? Counter(*pm, item) : nullptr;
    if (!stock || *stock <= 0) return;
    if (item == 3) {
        toSuperLevel_ = true;
        UpLocalLevel(-1);
    } else {
        UpLocalLevel(kTrackOfItem[item]);
    }
    // Spent whatever the step did, also on a finished track.
    *stock -= 1;
}

void UpLevelUI::StepDone() {
    if (UIAnimator* a = upLevelTipsAnima.get()) a->Play("UIShowUpLevelTips", 0, 0.f);
    PlayLevelUp();
}

void UpLevelUI::ColourMarker(int track) {
    if (track >= static_cast<int>(localLevelImg.size())) return;
    UiImage* img = localLevelImg[static_cast<size_t>(track)].get();
    if (!img) return;
    switch (localLevel_[static_cast<size_t>(track)]) {
        case 1:
            img->color = Rgb(132, 255, 129);
            break;
        case 2:
            img->color = Rgb(255, 226, 129);
            break;
        case 3:
            img->color = Rgb(225, 59, 61);
            break;
        default:
            break;
    }
}

void UpLevelUI::UpLocalLevel(int local) {
    if (toSuperLevel_) {
        for (const Ref<UiImage>& marker : localLevelImg)
            if (UiImage* img = marker.get()) img->color = Rgb(32, 32, 32);
        StepDone();
        return;
    }
    if (local < 0 || local > 2) return;
    const size_t track = static_cast<size_t>(local);
    const int step = localLevel_[track];
    if (step > 2) return;
    int& remaining = levelUps[track][static_cast<size_t>(step)];
    remaining -= 1;
    if (remaining != 0) return;
    localLevel_[track] += 1;
    ColourMarker(local);
    StepDone();
}

void UpLevelUI::UpdateItemButtons(const int (&stocks)[4]) {
    const float dt = Time::deltaTime();
    for (size_t i = 0; i < itmeButton.size() && i < 4; ++i) {
        Button* b = itmeButton[i].get();
        if (!b) continue;
        // An empty stock shows its button greyed out (and a tap on it does nothing).
        b->interactable = stocks[i] > 0;
        const OnButtonPressed* held = b->GetComponent<OnButtonPressed>();
        if (!held || !held->isDown) {
            // The release's click (delivered before the ticks) has seen the flag by now.
            heldFor_[i] = 0.f;
            repeated_[i] = false;
            continue;
        }
        const float before = heldFor_[i];
        heldFor_[i] += dt;
        if (heldFor_[i] < kRepeatDelay) continue;
        // Units due since the delay ran out, one per interval (several in a long frame).
        const auto due = [](float t) { return static_cast<int>((t - kRepeatDelay) / kRepeatInterval) + 1; };
        const int units = due(heldFor_[i]) - (before < kRepeatDelay ? 0 : due(before));
        for (int n = 0; n < units; ++n) {
            repeated_[i] = true;
            SpendBlood(static_cast<int>(i));
        }
    }
}

void UpLevelUI::OnTick() {
    if (const PlayerManager* pm = player()) {
        const int stocks[4] = {pm->smokingGirlCount, pm->smokingWomanCount, pm->smokingManCount,
                               pm->smokingExpertCount};
        UpdateItemButtons(stocks);
        // What is left after this frame's spending.
        const int left[4] = {pm->smokingGirlCount, pm->smokingWomanCount, pm->smokingManCount,
                             pm->smokingExpertCount};
        for (size_t i = 0; i < itmes.size() && i < 4; ++i)
            if (Text* t = itmes[i].get()) t->text = std::to_string(left[i]);
    }
    if (toSuperLevel_) {
        if (Button* b = upLevelButton.get(); b && b->gameObject().activeSelf() == superLevel)
            b->gameObject().SetActive(!superLevel);
        for (const Ref<Text>& cost : upLocalLevelTipsText)
            if (Text* t = cost.get()) t->text = "???";
    } else {
        for (size_t i = 0; i < upLocalLevelTipsText.size() && i < 3; ++i) {
            Text* t = upLocalLevelTipsText[i].get();
            if (!t) continue;
            const size_t track = static_cast<size_t>(kTrackOfCostText[i]);
            const int step = localLevel_[track];
            t->text = step >= 3 ? "???" : std::to_string(levelUps[track][static_cast<size_t>(step)]);
        }
        UpdateLevelButton();
    }
    if (GameObject* plane = watchAdGetPropPlane.get(); plane && plane->activeSelf()) {
        const UIAnimator* a = plane->GetComponent<UIAnimator>();
        if (a && a->GetCurrentState(0).normalizedTime > 1.f) plane->SetActive(false);
    }
}

void UpLevelUI::UpdateLevelButton() {
    auto all = [this](int steps) {
        for (int done : localLevel_)
            if (done < steps) return false;
        return true;
    };
    bool shown = false;
    if (level_ > 2) {
        shown = false;
    } else if (all(3)) {
        shown = true;
        nextLevel_ = 3;
    } else if (level_ > 1) {
        shown = false;
    } else if (all(2)) {
        shown = true;
        nextLevel_ = 2;
    } else if (level_ <= 0 && all(1)) {
        shown = true;
        nextLevel_ = 1;
    }
    if (Button* b = upLevelButton.get(); b && b->gameObject().activeSelf() != shown)
        b->gameObject().SetActive(shown);
}

void UpLevelUI::ApplyLevel(int row) {
    if (row < 1 || row > 4) return;
    const LevelRow& l = kLevels[row - 1];
    if (PlayerManager* pm = player()) {
        pm->ChangeFBX(l.model);
        pm->maxHp = l.hp;
        pm->SetHp(l.hp);
        pm->smokingTime = l.smokingTime;
    }
    if (PlayerController* pc = PlayerController::instance) pc->forwardSpeed = l.forwardSpeed;
    for (const char* tip : l.tips) GameEvent::PushEvent("tips", tip);
}

void UpLevelUI::UpLevel() {
    if (toSuperLevel_) {
        level_ = 4;
        superLevel = true;
        ApplyLevel(4);
    } else {
        // Nothing new on offer (the button hides then) buys nothing: a level is bought once.
        if (nextLevel_ <= level_) return;
        level_ = nextLevel_;
        ApplyLevel(level_);
    }
    if (GamePlayUIManager* m = GamePlayUIManager::instance) m->UpLevel();
    PlayLevelUp();
}

}  // namespace ph
