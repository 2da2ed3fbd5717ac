// The cockroach bot and the house's hunters: a mouse or a spider that comes at it interrupts whatever
// it was doing. It turns on the creature and bites it while its head touches it, standing still as a
// bite needs, or runs from it when it is too weak to win; then it takes up its errand again.
#include "bot/player_bot.h"
#include "creatures/mouse.h"
#include "creatures/spider.h"
#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "player/player_controller.h"
#include "player/player_manager.h"
#include "world/contact_target_by_target.h"

#include <cstdio>

namespace ph {
namespace {

// A creature this near is one the player sees coming at it.
constexpr float kNoticeDistance = 0.3f;
// Far enough from a hunter to count as away from it.
constexpr float kEscapeDistance = 1.2f;
// Below this health the bot runs rather than fights; a mouse it meets only with this much or more.
constexpr int kFleeHp = 3;
constexpr int kFightMouseHp = 6;
constexpr float kEncounterTimeout = 20.f;

const PlayerController* Controller() {
    const PlayerManager* pm = PlayerManager::instance;
    return pm ? pm->GetComponent<PlayerController>() : nullptr;
}

bool Alive(GameObject& creature) {
    if (const Mouse* m = creature.GetComponent<Mouse>()) return m->state != Mouse::State::Dead;
    if (const Spider* s = creature.GetComponent<Spider>()) return s->state != Spider::State::Dead;
    return false;
}

std::string Stamp(const char* fmt, int a, int b) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

}  // namespace

bool PlayerBot::SpotHunter(float now) {
    const PlayerController* pc = Controller();
    if (!pc) return false;
    const Vec3 at = pc->transform().position();
    GameObject* nearest = nullptr;
    float best = kNoticeDistance;
    for (GameObject* o : scene_.FindAllWithTag("Biology")) {
        if (!o->GetComponent<Mouse>() && !o->GetComponent<Spider>()) continue;
        if (!Alive(*o)) continue;
        const float d = glm::distance(at, o->transform().position());
        if (d < best) {
            best = d;
            nearest = o;
        }
    }
    if (!nearest) return false;
    hunter_ = nearest->ref();
    resume_ = phase_;
    resumeElapsed_ = now - phaseStart_;
    const PlayerManager& pm = *PlayerManager::instance;
    const bool mouse = nearest->GetComponent<Mouse>() != nullptr;
    runningFromHunter_ = pm.hp() <= kFleeHp || (mouse && pm.hp() < kFightMouseHp);
    biteBefore_ = pm.attack;
    ++encounters_;
    Log(std::string(mouse ? "a mouse" : "a spider") + " (" + nearest->name() + ") comes at it: " +
        (runningFromHunter_ ? "runs" : "fights") + Stamp(", hp %d, bite %d", pm.hp(), pm.attack));
    Enter(Phase::Hunted, now);
    return true;
}

void PlayerBot::EndEncounter(float now) {
    hunter_.reset();
    // Back to the errand, with the time it had already spent on it.
    Enter(resume_, now);
    phaseStart_ = now - resumeElapsed_;
}

Vec2 PlayerBot::FaceHunter(float now) {
    PlayerManager& pm = *PlayerManager::instance;
    const Transform& me = Controller()->transform();
    GameObject* h = hunter_.get();
    if (!h || !Alive(*h)) {
        if (pm.attack > biteBefore_) {
            ++kills_;
            Log("killed " + std::string(h ? h->name() : "it") +
                Stamp(": bite %d -> %d", biteBefore_, pm.attack));
        } else {
            Log("the hunter is gone");
        }
        EndEncounter(now);
        return Vec2(0.f);
    }
    const Vec3 gap = h->transform().position() - me.position();
    const float d = glm::length(gap);
    if (now - phaseStart_ > kEncounterTimeout) {
        Log("leaves " + h->name() + " be");
        EndEncounter(now);
        return Vec2(0.f);
    }
    if (!runningFromHunter_ && pm.hp() <= kFleeHp) {
        runningFromHunter_ = true;
        Log("runs from " + h->name() + Stamp(" at hp %d", pm.hp(), 0));
    }
    if (runningFromHunter_) {
        if (d > kEscapeDistance) {
            ++escapes_;
            Log("escaped " + h->name());
            EndEncounter(now);
            return Vec2(0.f);
        }
        return Towards(-gap);
    }
    // A bite needs the creature under the head and the stick let go.
    GameObject* look = pm.contactTargetInstance ? pm.contactTargetInstance->lookObject.get() : nullptr;
    const bool touching = look && &look->transform().root() == &h->transform().root();
    if (!touching) {
        still_ = 0;
        if (d > kEscapeDistance) {
            Log(h->name() + " went away");
            EndEncounter(now);
            return Vec2(0.f);
        }
        return Towards(gap) * 0.6f;
    }
    if (++still_ >= 3 && !pressed_) {
        Press(static_cast<int>(Key::J));
        ++bitesGiven_;
    }
    return Vec2(0.f);
}

std::string PlayerBot::HuntersReport() const {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "  hunters: %d encounters, %d killed, %d escaped, %d presses of the bite button\n",
                  encounters_, kills_, escapes_, bitesGiven_);
    return buf;
}

}  // namespace ph
