// The mosquito bot's feeding: into a human's bare head, attach, suck. It aims at what a player sees
// (the heads of the humans) and reads the outcome off the HUD.
#include "bot/player_bot.h"
#include "core/game_manager.h"
#include "platform/input/input.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "ui/game_play_ui.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ph {
namespace {

constexpr float kApproachTimeout = 90.f;  // s to reach and attach before trying again
constexpr float kSuckTimeout = 400.f;     // s of one sucking session
constexpr int kMaxLandings = 6;
constexpr float kPressEvery = 0.5f;  // s between two presses of the same key

struct Head {
    Vec3 centre{0.f};
    float radius = 0.f;
    std::string owner;
};

// The nearest bare head of a human, one lying in bed first: a sleeper holds still.
bool NearestHead(const Vec3& from, Head* out) {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    float best = 1e9f;
    for (GameObject* human : {gm->man.get(), gm->woman.get(), gm->girl.get(), gm->expert.get()}) {
        if (!human || !human->activeInHierarchy()) continue;
        const Transform* sleep = human->transform().Find("Sleep");
        const bool asleep = sleep && sleep->gameObject().activeInHierarchy();
        human->transform().WalkActive([&](Transform& t) {
            if (t.gameObject().name() != "SkinHead") return;
            const auto* ball = t.gameObject().GetComponent<SphereCollider>();
            if (!ball) return;
            const Vec3 c = t.TransformPoint(ball->center);
            const float d = glm::distance(c, from) + (asleep ? 0.f : 100.f);
            if (d >= best) return;
            best = d;
            *out = Head{c, ball->radius * t.lossyScale().x, human->name()};
        });
    }
    return best < 1e9f;
}

std::string Fmt(const char* fmt, double a = 0, double b = 0, double c = 0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

}  // namespace

bool PlayerBot::HudShowsAttached() {
    const GamePlayUI* hud = GamePlayUI::instance;
    const UiImage* face = hud && hud->adsorbentButton ? hud->adsorbentButton->image() : nullptr;
    return face && face->sprite == hud->outSkinImg;
}

bool PlayerBot::HudShowsSucking() {
    const GamePlayUI* hud = GamePlayUI::instance;
    return hud && hud->eatSlider && hud->eatSlider->activeInHierarchy();
}

int PlayerBot::HudBloodUnits() {
    const GamePlayUI* hud = GamePlayUI::instance;
    if (!hud) return 0;
    int units = 0;
    for (const Ref<UIAnimator>& item : hud->beckoningItme) {
        Transform* child = item ? item->transform().GetChild(0) : nullptr;
        const Text* count = child ? child->gameObject().GetComponent<Text>() : nullptr;
        if (count) units += std::atoi(count->text.c_str());
    }
    return units;
}

void PlayerBot::ToSkin(float now) {
    const Vec3 p = PlayerController::instance->transform().position();
    Head head;
    if (landings_ >= kMaxLandings || !NearestHead(p, &head)) {
        Log(landings_ >= kMaxLandings ? "gave up feeding" : "no human to feed on");
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        Enter(Phase::Done, now);
        return;
    }
    if (phaseStart_ == now) Log("flies to the " + head.owner + "'s head");
    // The face changes on the HUD's next frame: trust it once it has stayed.
    settled_ = HudShowsAttached() ? settled_ + 1 : 0;
    if (settled_ >= 5) {
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        if (held_) Input::SetKey(static_cast<Key>(held_), false);
        held_ = 0;
        Press(static_cast<int>(Key::J));
        pressedAt_ = now;
        unitsBefore_ = HudBloodUnits();
        Log(Fmt("attached at (%.2f, %.2f, %.2f)", p.x, p.y, p.z) + " and sucks");
        Enter(Phase::Suck, now);
        return;
    }
    if (now - phaseStart_ > kApproachTimeout) {
        ++landings_;
        Log("could not land; tries again");
        Enter(Phase::ToSkin, now);
        return;
    }
    // Straight into the head: the contact is the landing. Close by, the attach key.
    FlyTowards(head.centre - p, 0.02f);
    const float gap = glm::distance(head.centre, p) - head.radius;
    if (gap < 0.04f && !HudShowsAttached() && now - pressedAt_ > kPressEvery && !pressed_) {
        pressedAt_ = now;
        Press(static_cast<int>(Key::F));
    }
}

void PlayerBot::Suck(float now) {
    const int units = HudBloodUnits();
    if (units > unitsBefore_) {
        Log(Fmt("sucked a unit of blood (%.0f in all)", units));
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        Enter(Phase::Done, now);
        return;
    }
    const PlayerManager* pm = PlayerManager::instance;
    if (!HudShowsAttached() || now - phaseStart_ > kSuckTimeout) {
        ++landings_;
        Log(std::string(HudShowsAttached() ? "sucked too long; lets go" : "shaken off the skin") +
            Fmt(" (health %.0f, heart rate %.0f)", pm ? pm->hp() : 0, pm ? pm->heartRate : 0));
        if (HudShowsAttached()) Press(static_cast<int>(Key::F));
        Enter(Phase::ToSkin, now);
        return;
    }
    // On the skin but not sucking (the slider is gone): press suck again.
    if (!HudShowsSucking() && !pressed_ && now - pressedAt_ > 2.f) {
        pressedAt_ = now;
        Press(static_cast<int>(Key::J));
    }
}

}  // namespace ph
