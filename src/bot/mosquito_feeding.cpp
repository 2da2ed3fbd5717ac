// The mosquito bot's feeding: into a human's bare head, attach, suck. It aims at what a player sees
// (the heads of the humans) and reads the outcome off the HUD.
#include "bot/player_bot.h"
#include "core/game_manager.h"
#include "platform/input/input.h"
#include "platform/physics/sphere_collider.h"
#include "platform/scene/time.h"
#include "platform/ui/slider.h"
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
constexpr float kAttachEvery = 0.5f;      // s between two presses of the attach key on the skin
constexpr float kUnreachable = 8.f;       // s at a head without touching its skin before trying another
constexpr float kSkipUnreached = 600.f;   // s at most a head out of touch is left alone
constexpr float kStillThere = 0.1f;       // m: a head out of touch that has moved less is still so
constexpr float kSkipNotLanded = 60.f;    // s a head it could not get to is left alone
constexpr float kTouching = 0.015f;  // m from the skin: close enough for the attach key (a miss is a tip)
constexpr float kUnitFill = 0.85f;   // of the slider: it ran full
constexpr float kStayFill = 0.4f;    // of a unit sucked, when found out, worth staying on for
constexpr float kKeepTarget = 1.5f;  // m of preference for the head it is already flying to
constexpr float kClosedDoorPenalty = 150.f;  // m: more than the preference for a sleeper

struct Head {
    Vec3 centre{0.f};
    float radius = 0.f;
    std::string owner;
    const GameObject* human = nullptr;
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
// `extra` adds metres for where the head is (behind a closed door), negative to pass it over.
template <typename Wanted, typename Extra>
bool NearestHead(const Vec3& from, Head* out, Wanted wanted, Extra extra) {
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
            const float more = extra(*human, c);
            if (more < 0.f) return;
            const float d =
                glm::distance(c, from) + (asleep ? 0.f : 100.f) + wanted(ItemOf(*gm, human)) + more;
            if (d >= best) return;
            best = d;
            *out = Head{c, ball->radius * t.lossyScale().x, human->name(), human};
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

float PlayerBot::HudSuckingFill() {
    const GamePlayUI* hud = GamePlayUI::instance;
    if (!HudShowsSucking()) return -1.f;
    const Slider* slider = hud->eatSlider->GetComponent<Slider>();
    return slider ? slider->normalizedValue() : -1.f;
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
    bool skipping = true;
    const auto wanted = [this, now, &skipping](int item) {
        if (BloodWanted(item) <= 0) return -1.f;
        if (skipping && item >= 0 && item < 4 && now < skipUntil_[item]) return -1.f;
        if (item == 3) return -200.f;  // the expert's short visit comes first
        return item < 3 && LevelAffordableWith(item) ? 50.f : 0.f;
    };
    if (LevelAffordable()) {
        Enter(Phase::Evolve, now);
        return;
    }
    // A head it could not touch is passed over while it lies where it was; behind a closed door it
    // may be a long wait: one in reach first; the head it is already flying to, by a little.
    const auto extra = [this, &p, now, &skipping](GameObject& human, const Vec3& at) {
        const GameManager* gm = GameManager::instance;
        const int item = gm ? ItemOf(*gm, &human) : 3;
        if (skipping && now < outOfTouchUntil_[item] && glm::distance(at, outOfTouchAt_[item]) < kStillThere)
            return -1.f;
        return (BehindClosedDoor(human, p, at) ? kClosedDoorPenalty : 0.f) +
               (human.name() == feedOwner_ ? 0.f : kKeepTarget);
    };
    // A head left alone for a while is still better than none.
    bool found = NearestHead(p, &head, wanted, extra);
    if (!found) {
        skipping = false;
        found = NearestHead(p, &head, wanted, extra);
    }
    // A short run gives up after a few failed landings; one played to the win keeps trying.
    if ((firstBloodOnly_ && landings_ >= kMaxLandings) || !found) {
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
            idle_ += Time::deltaTime();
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
    const int item = GameManager::instance ? ItemOf(*GameManager::instance, head.human) : 3;
    // The face changes on the HUD's next frame: trust it once it has stayed.
    settled_ = HudShowsAttached() ? settled_ + 1 : 0;
    if (settled_ >= 5) {
        Input::SetAxes(AxisSource::Script, Vec2(0.f));
        if (held_) Input::SetKey(static_cast<Key>(held_), false);
        held_ = 0;
        Press(static_cast<int>(Key::J));
        pressedAt_ = now;
        unitsBefore_ = HudBloodUnits();
        feedItem_ = item;
        if (units_ == 0) Log(Fmt("attached at (%.2f, %.2f, %.2f)", p.x, p.y, p.z) + " and sucks");
        Enter(Phase::Suck, now);
        return;
    }
    if (now - phaseStart_ > kApproachTimeout) {
        ++landings_;
        ++notLanded_;
        Log(Fmt("could not land, %.2f m from the ", glm::distance(head.centre, p) - head.radius) +
            head.owner + "'s head; tries again" + (doorClosed_ ? " (a closed door in the way)" : ""));
        skipUntil_[item] = now + kSkipNotLanded;
        // From elsewhere: off to the side and up first, whatever held it here.
        Enter(firstBloodOnly_ ? Phase::ToSkin : Phase::Escape, now);
        return;
    }
    // The head's own speed, as seen from frame to frame: a walker is met where it is going.
    const float dt = Time::deltaTime();
    const Vec3 headVelocity =
        head.owner == headOwner_ && dt > 0.f ? (head.centre - headLast_) / dt : Vec3(0.f);
    headVelocity_ = glm::mix(headVelocity_, headVelocity, 0.2f);
    headLast_ = head.centre;
    headOwner_ = head.owner;
    const float gap = glm::distance(head.centre, p) - head.radius;
    // Hovering at a head without ever touching its skin (sunk into a pillow, say): another one.
    if (gap < 0.06f && !HudShowsAttached()) {
        if (nearSince_ < 0.f) nearSince_ = now;
        if (now - nearSince_ > kUnreachable) {
            ++unreached_;
            Log("cannot touch the " + head.owner + "'s skin where it hovers; tries another head");
            outOfTouchUntil_[item] = now + kSkipUnreached;
            outOfTouchAt_[item] = head.centre;
            nearSince_ = -1.f;
            Enter(Phase::ToSkin, now);
            return;
        }
    } else {
        nearSince_ = -1.f;
    }
    if (!FlyVia(head.centre, now)) return;
    // Onto the crown from above, where neither a pillow nor a face is in the way: over it first,
    // then straight down onto the skin; touching it, it presses on while the attach key goes down.
    const Vec3 crown = head.centre + Vec3(0.f, head.radius, 0.f);
    const bool over = glm::length(Flat(crown - p)) < 0.03f + 0.3f * std::max(0.f, p.y - crown.y);
    const Vec3 aim = over || gap < 0.03f ? head.centre : crown + Vec3(0.f, 0.12f, 0.f);
    FlyTowards(aim - p, headVelocity_);
    if (gap < kTouching && !HudShowsAttached() && now - attachPressedAt_ > kAttachEvery && !pressed_) {
        attachPressedAt_ = now;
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
        lastFill_ = -1.f;
    }
    // A unit shows as the slider running full and going (the counters can lag behind after blood
    // has been spent), or as a counter going up; not as the slider going under a blow.
    const int hpNow = HudHealth();
    const float fillNow = HudSuckingFill();
    const bool filled = fillNow < 0.f && lastFill_ >= kUnitFill && hpNow >= lastHp_;
    if (fillNow >= 0.f || hpNow < lastHp_) lastFill_ = fillNow;
    if (units > unitsBefore_ && now - unitAt_ < 0.5f) unitsBefore_ = units;  // the same unit, counted
    if (units > unitsBefore_ || filled) {
        lastFill_ = -1.f;
        ++units_;
        unitAt_ = now;
        if (feedItem_ >= 0 && feedItem_ < 3) ++tally_[feedItem_];
        if (feedItem_ == 3) {
            ++expertUnits_;
            ++expertTipsOwed_;
        }
        landings_ = 0;
        if (units_ == 1) Log("sucked a unit of blood");
        if (units_ % 20 == 0) Log(Fmt("sucked %.0f units of blood", units_));
        if (firstBloodOnly_) {
            Input::SetAxes(AxisSource::Script, Vec2(0.f));
            Enter(Phase::Done, now);
            return;
        }
        unitsBefore_ = units;
        spentIn_[static_cast<size_t>(phase_)] += now - phaseStart_;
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
    // Found out with the unit nearly done and health to spare: it stays for the unit (the blow
    // takes a moment to come); a strike shakes it off anyway.
    const float fill = HudSuckingFill();
    const bool stay = newlyPursued && fill >= kStayFill && pm && hp * 2 >= pm->maxHp;
    if (stay) Log(Fmt("pursued with the unit %.0f%% done; stays for it", fill * 100.f));
    if (hp < lastHp_ || (newlyPursued && !stay)) {
        Log(std::string(hp < lastHp_ ? "struck" : "pursued") +
            Fmt("; lets go and flies off (health %.0f)", hp));
        lastHp_ = hp;
        Enter(Phase::Escape, now);
        return;
    }
    lastHp_ = hp;
    // A unit ends the hold (the skin has to be touched afresh): straight back onto it.
    if (!HudShowsAttached() && now - unitAt_ < 1.f) {
        Enter(Phase::ToSkin, now);
        return;
    }
    if (!HudShowsAttached() || now - phaseStart_ > kSuckTimeout) {
        ++landings_;
        ++shaken_;
        if (landings_ > 1 || units_ == 0)
            Log(std::string(HudShowsAttached() ? "sucked too long; lets go" : "shaken off the skin") +
                Fmt(" (health %.0f, heart rate %.0f)", pm ? pm->hp() : 0, pm ? pm->heartRate : 0));
        if (HudShowsAttached()) Press(static_cast<int>(Key::F));
        Enter(Phase::ToSkin, now);
        return;
    }
    // On the skin but not sucking (the slider is gone): press suck again; not as a unit comes,
    // when the hold is about to end.
    if (!HudShowsSucking() && !pressed_ && now - pressedAt_ > kPressEvery && now - unitAt_ > 1.f) {
        pressedAt_ = now;
        Press(static_cast<int>(Key::J));
    }
}

}  // namespace ph
