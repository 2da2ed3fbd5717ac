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

constexpr float kApproachTimeout = 40.f;  // s to reach and attach before trying again
constexpr float kSuckTimeout = 60.f;      // s of sucking without a unit
constexpr int kMaxLandings = 6;           // failed landings in a row before a short run gives up
constexpr float kPressEvery = 0.5f;       // s between two presses of the same key

struct Head {
    Vec3 centre{0.f};
    float radius = 0.f;
    std::string owner;
};

// The blood counter of each human: [0] girl, [1] woman, [2] man.
int ItemOf(const GameManager& gm, const GameObject* human) {
    if (human == gm.girl.get()) return 0;
    if (human == gm.woman.get()) return 1;
    if (human == gm.man.get()) return 2;
    return 3;
}

// The nearest bare head of a human whose blood is wanted, one lying in bed first: a sleeper holds
// still.
template <typename Wanted>
bool NearestHead(const Vec3& from, Head* out, Wanted wanted) {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    float best = 1e9f;
    for (GameObject* human : {gm->man.get(), gm->woman.get(), gm->girl.get(), gm->expert.get()}) {
        if (!human || !human->activeInHierarchy() || wanted(ItemOf(*gm, human)) == -1.f) continue;
        const Transform* sleep = human->transform().Find("Sleep");
        const bool asleep = sleep && sleep->gameObject().activeInHierarchy();
        human->transform().WalkActive([&](Transform& t) {
            if (t.gameObject().name() != "SkinHead") return;
            const auto* ball = t.gameObject().GetComponent<SphereCollider>();
            if (!ball) return;
            const Vec3 c = t.TransformPoint(ball->center);
            // A sleeper first, then blood still short of the next level.
            const float d = glm::distance(c, from) + (asleep ? 0.f : 100.f) + wanted(ItemOf(*gm, human));
            if (d >= best) return;
            best = d;
            *out = Head{c, ball->radius * t.lossyScale().x, human->name()};
        });
    }
    return best < 1e9f;
}

Vec3 Flat(Vec3 v) {
    v.y = 0.f;
    return v;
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

int PlayerBot::HudHealth() {
    const GamePlayUI* hud = GamePlayUI::instance;
    return hud && hud->hpNumText ? std::atoi(hud->hpNumText->text.c_str()) : 0;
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
    // Negative: not wanted; otherwise a penalty in metres for blood already enough for the next level.
    const auto wanted = [this](int item) {
        if (BloodWanted(item) <= 0) return -1.f;
        if (item == 3) return -200.f;  // the expert's short visit comes first
        return item < 3 && LevelAffordableWith(item) ? 50.f : 0.f;
    };
    if (LevelAffordable()) {
        Enter(Phase::Evolve, now);
        return;
    }
    // A short run gives up after a few failed landings; one played to the win keeps trying.
    if ((firstBloodOnly_ && landings_ >= kMaxLandings) || !NearestHead(p, &head, wanted)) {
        if (levelBought_ >= 3) {
            Enter(Phase::DriveOut, now);
            return;
        }
        if (!firstBloodOnly_) {  // nobody to feed on now (the expert away, the rest full): wait
            if (!waiting_)
                Log(Fmt("waits: no blood wanted now (spent %.0f, %.0f, %.0f)", spent_[0], spent_[1],
                        spent_[2]) +
                    Fmt(", held %.0f, %.0f, %.0f", HudCounter(0), HudCounter(1), HudCounter(2)));
            waiting_ = true;
            Input::SetAxes(AxisSource::Script, Vec2(0.f));
            return;
        }
        Log(landings_ >= kMaxLandings ? "gave up feeding" : "no human to feed on");
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        Enter(Phase::Done, now);
        return;
    }
    waiting_ = false;
    if (head.owner != feedOwner_) {
        feedOwner_ = head.owner;
        Log("flies to the " + head.owner + "'s head" + Fmt(" (%.0f units so far)", units_));
    }
    // The face changes on the HUD's next frame: trust it once it has stayed.
    settled_ = HudShowsAttached() ? settled_ + 1 : 0;
    if (settled_ >= 5) {
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        if (held_) Input::SetKey(static_cast<Key>(held_), false);
        held_ = 0;
        Press(static_cast<int>(Key::J));
        pressedAt_ = now;
        unitsBefore_ = HudBloodUnits();
        if (units_ == 0) Log(Fmt("attached at (%.2f, %.2f, %.2f)", p.x, p.y, p.z) + " and sucks");
        Enter(Phase::Suck, now);
        return;
    }
    if (now - phaseStart_ > kApproachTimeout) {
        ++landings_;
        Log(Fmt("could not land, %.2f m from the ", glm::distance(head.centre, p) - head.radius) +
            head.owner + "'s head; tries again");
        // From elsewhere: off to the side and up first, whatever held it here.
        Enter(firstBloodOnly_ ? Phase::ToSkin : Phase::Escape, now);
        return;
    }
    // The head's own speed, as seen from frame to frame: a walker is met where it is going.
    Vec3 headVelocity(0.f);
    const float dt = Time::deltaTime();
    if (head.owner == headOwner_ && dt > 0.f) headVelocity = (head.centre - headLast_) / dt;
    headVelocity_ = glm::mix(headVelocity_, headVelocity, 0.2f);
    headLast_ = head.centre;
    headOwner_ = head.owner;
    if (!FlyVia(head.centre, now)) return;
    // Onto the crown from above, where neither a pillow nor a face is in the way: over it first,
    // then straight down onto the skin; the contact is the landing.
    const Vec3 crown = head.centre + Vec3(0.f, head.radius, 0.f);
    const Vec3 across = Flat(crown - p);
    const bool over = glm::length(across) < 0.03f + 0.3f * std::max(0.f, p.y - crown.y);
    const Vec3 aim = over ? head.centre : crown + Vec3(0.f, 0.12f, 0.f);
    FlyTowards(aim - p, headVelocity_);
    const float gap = glm::distance(head.centre, p) - head.radius;
    if (gap < 0.04f && !HudShowsAttached() && now - pressedAt_ > kPressEvery && !pressed_) {
        pressedAt_ = now;
        Press(static_cast<int>(Key::F));
    }
}

void PlayerBot::Suck(float now) {
    const int units = HudBloodUnits();
    const PlayerManager* pm = PlayerManager::instance;
    const GamePlayUI* hud = GamePlayUI::instance;
    const bool pursued = hud && hud->pursuedPlane && hud->pursuedPlane->activeInHierarchy();
    if (fresh_) {
        fresh_ = false;
        lastHp_ = HudHealth();
        wasPursued_ = pursued;
    }
    if (units > unitsBefore_) {
        ++units_;
        landings_ = 0;
        if (units_ == 1) Log("sucked a unit of blood");
        if (units_ % 20 == 0) Log(Fmt("sucked %.0f units of blood", units_));
        if (firstBloodOnly_) {
            Input::SetAxes(AxisSource::Script, Vec2(0.f));
            Enter(Phase::Done, now);
            return;
        }
        unitsBefore_ = units;
        phaseStart_ = now;
        if (LevelAffordable()) {
            if (HudShowsAttached()) Press(static_cast<int>(Key::F));
            Enter(Phase::Evolve, now);
            return;
        }
    }
    // Struck, or the human is after it: let go and fly off.
    // Clinging to clothes or hair: let go and land again elsewhere.
    if (noSkinAt_ > phaseStart_ && !firstBloodOnly_) {
        noSkinAt_ = -1.f;
        ++landings_;
        Enter(Phase::Escape, now);
        return;
    }
    // The warning counts when it comes up while sucking; one still showing from before does not.
    const int hp = HudHealth();
    const bool newlyPursued = pursued && !wasPursued_;
    wasPursued_ = pursued;
    if (hp < lastHp_ || newlyPursued) {
        Log(std::string(hp < lastHp_ ? "struck" : "pursued") +
            Fmt("; lets go and flies off (health %.0f)", hp));
        lastHp_ = hp;
        Enter(Phase::Escape, now);
        return;
    }
    lastHp_ = hp;
    if (!HudShowsAttached() || now - phaseStart_ > kSuckTimeout) {
        ++landings_;
        // A unit ends the hold as well (the skin has to be touched afresh): not worth a line.
        if (landings_ > 1 || units_ == 0)
            Log(std::string(HudShowsAttached() ? "sucked too long; lets go" : "shaken off the skin") +
                Fmt(" (health %.0f, heart rate %.0f)", pm ? pm->hp() : 0, pm ? pm->heartRate : 0));
        if (HudShowsAttached()) Press(static_cast<int>(Key::F));
        Enter(Phase::ToSkin, now);
        return;
    }
    // On the skin but not sucking (the slider is gone): press suck again.
    if (!HudShowsSucking() && !pressed_ && now - pressedAt_ > 0.5f) {
        pressedAt_ = now;
        Press(static_cast<int>(Key::J));
    }
}

}  // namespace ph
