// The mosquito bot's evolution: it escapes the humans' strikes, spends its blood through the
// evolution panel's own buttons, and once evolved flies close to each human until all have left.
// It reads what a player sees: the HUD's counters, health and warnings, the panel's stocks and buttons.
#include "bot/player_bot.h"
#include "core/game_manager.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/scene/time.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "ui/game_play_ui.h"
#include "ui/game_play_ui_manager.h"
#include "ui/up_level_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ph {
namespace {

constexpr int kFinger = 7;
constexpr int kTrackUnits = 20 + 40 + 60;                    // a complete track
constexpr int kUnitsForLevel[4] = {0, 20, 60, kTrackUnits};  // spent per track for levels 0-3
constexpr float kEscapeSeconds = 8.f;
constexpr float kPanelGiveUp = 30.f;   // s in the panel before closing it whatever it shows
constexpr float kPanelSettle = 1.f;    // s for the panel's opening animation
constexpr float kDriveOutReach = 2.f;  // closer than the 3 m the humans stand, for a moving human
constexpr float kRevisitAfter = 40.f;  // s before a human still in the house is flown to again

std::string Clock() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, " (day %d %02d:%02d)", gm->day, gm->hour, static_cast<int>(gm->minute));
    return buf;
}

int TextNumber(const Text* t) { return t ? std::atoi(t->text.c_str()) : 0; }

UpLevelUI* Panel() {
    GamePlayUIManager* m = GamePlayUIManager::instance;
    GameObject* p = m ? m->upLevelUI.get() : nullptr;
    return p ? p->GetComponent<UpLevelUI>() : nullptr;
}

// The HUD steps aside while the evolution panel is up.
bool PanelOpen() {
    GamePlayUIManager* m = GamePlayUIManager::instance;
    return m && m->gamePlayUI && !m->gamePlayUI->activeSelf();
}

Vec2 Centre(const Component& c) {
    const RectTransform* rt = c.GetComponent<RectTransform>();
    if (!rt) return Vec2(0.f);
    const std::array<Vec3, 4> corners = rt->worldCorners();
    return Vec2((corners[0] + corners[2]) * 0.5f);
}

}  // namespace

int PlayerBot::HudCounter(int item) {
    const GamePlayUI* hud = GamePlayUI::instance;
    if (!hud || item < 0 || item >= static_cast<int>(hud->beckoningItme.size())) return 0;
    const UIAnimator* a = hud->beckoningItme[static_cast<size_t>(item)].get();
    Transform* child = a ? a->transform().GetChild(0) : nullptr;
    return TextNumber(child ? child->gameObject().GetComponent<Text>() : nullptr);
}

int PlayerBot::BloodWanted(int item) const {
    // One unit of the expert's blood buys the special level, which drives the humans out as well.
    if (item == 3) return levelBought_ < 3 && expertUnits_ == 0 ? 1 : 0;
    if (item < 0 || item > 2) return 0;
    return std::max(0, kTrackUnits - spent_[item] - Held(item));
}

bool PlayerBot::LevelAffordable() const {
    if (levelBought_ >= 3 || Time::time() < evolveAgainAt_) return false;
    if (expertUnits_ > 0) return true;
    const int next = kUnitsForLevel[levelBought_ + 1];
    for (int i = 0; i < 3; ++i)
        if (spent_[i] + Held(i) < next) return false;
    return true;
}

int PlayerBot::Held(int item) const { return item >= 0 && item < 3 ? tally_[item] : 0; }

bool PlayerBot::LevelAffordableWith(int item) const {
    if (levelBought_ >= 3 || item < 0 || item > 2) return false;
    return spent_[item] + Held(item) >= kUnitsForLevel[levelBought_ + 1];
}

bool PlayerBot::Tap(const Component& control) {
    if (!control.gameObject().activeInHierarchy()) return false;
    fingerAt_ = Centre(control);
    Input::TouchDown(kFinger, fingerAt_);
    fingerDown_ = true;
    return true;
}

void PlayerBot::Escape(float now) {
    const Vec3 p = PlayerController::instance->transform().position();
    if (fresh_) {
        fresh_ = false;
        if (HudShowsAttached()) Press(static_cast<int>(Key::F));
        // Away from the nearest human, up towards the ceiling.
        Vec3 away(0.f, 0.f, 1.f);
        float best = 1e9f;
        if (const GameManager* gm = GameManager::instance)
            for (GameObject* h : {gm->man.get(), gm->woman.get(), gm->girl.get(), gm->expert.get()}) {
                if (!h || !h->activeInHierarchy()) continue;
                Vec3 d = p - h->transform().position();
                d.y = 0.f;
                if (glm::length(d) < best) {
                    best = glm::length(d);
                    away = SafeNormalize(d);
                }
            }
        aim_ = p + away * 1.2f;
        aim_.y = 2.2f;
    }
    if (now - phaseStart_ > kEscapeSeconds) {
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        Enter(Phase::ToSkin, now);
        return;
    }
    FlyTowards(aim_ - p);
}

void PlayerBot::Evolve(float now) {
    if (fingerDown_) {
        Input::TouchUp(kFinger, fingerAt_);
        fingerDown_ = false;
        return;
    }
    UpLevelUI* panel = Panel();
    if (!panel) {
        Log("no evolution panel");
        Enter(Phase::Done, now);
        return;
    }
    if (fresh_) {
        fresh_ = false;
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        if (held_) Input::SetKey(static_cast<Key>(held_), false);
        held_ = 0;
        panelOpened_ = -1.f;
        for (int& stock : panelStock_) stock = -1;
    }
    if (!PanelOpen()) {
        if (panelOpened_ >= 0.f) {
            // Closed by the level bought (or by the close button).
            Enter(levelBought_ >= 3 ? Phase::DriveOut : Phase::ToSkin, now);
            return;
        }
        if (!pressed_ && now - pressedAt_ > 0.5f) {
            pressedAt_ = now;
            Press(static_cast<int>(Key::U));
        }
        if (now - phaseStart_ > 10.f) {
            Log("the evolution panel does not open");
            Enter(Phase::Done, now);
        }
        return;
    }
    if (panelOpened_ < 0.f) panelOpened_ = now;
    if (panelOpened_ == 0.f) {  // closing
        if (now - phaseStart_ > kPanelGiveUp + 20.f) {
            Log("the evolution panel does not close");
            Enter(Phase::Done, now);
        }
        return;
    }
    if (now - panelOpened_ < kPanelSettle) return;
    // Taps that change nothing for long (something over the buttons): close, feed, look again later.
    if (now - panelOpened_ > kPanelGiveUp && panel->closeButton) {
        Log("the evolution panel takes no more taps; closes it" + Clock());
        evolveAgainAt_ = now + 60.f;
        Tap(*panel->closeButton);
        panelOpened_ = 0.f;
        return;
    }
    // What was spent shows as the stock going down; a tap the panel missed spends nothing.
    for (int i = 0; i < 3; ++i) {
        const Text* stock = i < static_cast<int>(panel->itmes.size()) ? panel->itmes[i].get() : nullptr;
        const int now_stock = TextNumber(stock);
        if (panelStock_[i] >= 0 && now_stock < panelStock_[i]) spent_[i] += panelStock_[i] - now_stock;
        panelStock_[i] = now_stock;
        // The panel's stock is the count to trust; the bot's own tally may have missed a unit.
        tally_[i] = now_stock;
    }
    // One unit per tap, each track to its end; a frame between taps.
    if (tapGap_) {
        tapGap_ = false;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        const Button* item =
            i < static_cast<int>(panel->itmeButton.size()) ? panel->itmeButton[i].get() : nullptr;
        if (!item || panelStock_[i] <= 0 || spent_[i] >= kTrackUnits) continue;
        Tap(*item);
        tapGap_ = true;
        return;
    }
    if (expertUnits_ > 0 && panel->itmeButton.size() > 3 && panel->itmeButton[3]) {
        if (Tap(*panel->itmeButton[3])) --expertUnits_;
        specialOffered_ = true;
        return;
    }
    if (specialOffered_ && panel->upLevelButton && panel->upLevelButton->gameObject().activeInHierarchy()) {
        Tap(*panel->upLevelButton);
        panelOpened_ = 0.f;
        levelBought_ = 4;
        Log("bought the special level 4 with the expert's blood through the panel, with " +
            std::to_string(spent_[0] + spent_[1] + spent_[2]) + " ordinary units spent" + Clock());
        return;
    }
    if (panel->upLevelButton && panel->upLevelButton->gameObject().activeInHierarchy()) {
        const int before = levelBought_;
        int steps = 3;
        for (int i = 0; i < 3; ++i) {
            int s = 0;
            while (s < 3 && spent_[i] >= kUnitsForLevel[s + 1]) ++s;
            steps = std::min(steps, s);
        }
        Tap(*panel->upLevelButton);
        panelOpened_ = 0.f;
        levelBought_ = std::max(before, steps);
        Log("bought evolution level " + std::to_string(levelBought_) + " through the panel after " +
            std::to_string(spent_[0] + spent_[1] + spent_[2]) + " units of blood spent" + Clock());
        return;
    }
    if (now - panelOpened_ > kPanelSettle + 0.5f && panel->closeButton) {
        // Nothing on offer after all: feed a while before looking again.
        evolveAgainAt_ = now + 30.f;
        Tap(*panel->closeButton);
        // The panel hides on the next frames; leave once it has.
        panelOpened_ = 0.f;
    }
}

void PlayerBot::DriveOut(float now) {
    const GameManager* gm = GameManager::instance;
    if (gm && gm->firstWin()) {
        const GameManager::Win& w = *gm->firstWin();
        char buf[160];
        std::snprintf(buf, sizeof buf, "won on day %d at %02d:%02d, %.1f s into the game", w.day, w.hour,
                      static_cast<int>(w.minute), w.time);
        Log(buf);
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        Enter(Phase::Done, now);
        return;
    }
    if (!gm) return;
    const Vec3 p = PlayerController::instance->transform().position();
    GameObject* target = driveTarget_.get();
    if (!target || !target->activeInHierarchy()) {
        target = nullptr;
        float best = 1e9f;
        for (GameObject* h : {gm->man.get(), gm->woman.get(), gm->girl.get(), gm->expert.get()}) {
            if (!h || !h->activeInHierarchy()) continue;
            bool recent = false;
            for (const auto& [seen, at] : visited_)
                if (seen.get() == h && now - at < kRevisitAfter) recent = true;
            const float d = glm::distance(p, h->transform().position());
            if (!recent && d < best) {
                best = d;
                target = h;
            }
        }
        driveTarget_ = target ? target->ref() : Ref<GameObject>();
        if (target) Log("flies to the " + target->name() + " to drive it out" + Clock());
    }
    if (!target) {
        // Everyone in reach is on the way out (or the expert is away): hover.
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        return;
    }
    Vec3 at = target->transform().position();
    at.y += 1.2f;
    if (glm::distance(p, target->transform().position()) < kDriveOutReach) {
        visited_.emplace_back(target->ref(), now);
        driveTarget_ = Ref<GameObject>();
        return;
    }
    if (FlyVia(at, now)) FlyTowards(at - p);
}

}  // namespace ph
