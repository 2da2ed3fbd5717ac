// Blood feeding (mode 2): attaching to a touched human, sucking through skin, the heart rate that
// gives the mosquito away, and the blood units it earns.
#include "audio/audio_manager.h"
#include "core/game_event.h"
#include "core/game_screens.h"
#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "player/human_skin.h"
#include "player/i_human_sight.h"
#include "player/player_controller.h"
#include "player/player_manager.h"

namespace ph {
namespace {

constexpr float kMaxHeartStep = 10.f;  // seconds: the longest wait between two heart-rate steps
// Seconds a clinging mosquito may be out of touch with the human (a bounce) before it lets go.
constexpr float kClingGrace = 0.5f;
// Metres from its spot within which a clinging mosquito still holds on, touching or not.
constexpr float kClingReach = 0.05f;

void PlayScreenMusic(const char* clip) {
    GameScreens* screens = GameScreens::current();
    if (screens && AudioManager::instance) AudioManager::instance->PlayMusic(screens->musicSource(), clip);
}

const char* UnitTip(BloodType type) {
    switch (type) {
        case BloodType::Girl:
            return "获得AB型血液";
        case BloodType::Woman:
            return "获得A型血液";
        case BloodType::Man:
            return "获得B型血液";
        case BloodType::Expert:
            return "获得特殊血液!";
    }
    return "";
}

}  // namespace

void PlayerManager::AdsorbentSkin() {
    if (!findHuman) {
        GameEvent::PushEventOnce("tips", "周围没有人类可吸附");
        return;
    }
    inSkin = !inSkin;
    clingSkin.reset();
    if (!inSkin) return;
    Transform& skin = findHuman->transform();
    clingSkin = findHuman;
    clingPoint = skin.InverseTransformPoint(hitPos);
    clingRotate = glm::inverse(skin.rotation()) * hitRotate;
    clingLast = hitPos;
}

void PlayerManager::FollowSkin() {
    GameObject* skin = clingSkin.get();
    if (!inSkin || !skin) return;
    hitPos = skin->transform().TransformPoint(clingPoint);
    hitRotate = skin->transform().rotation() * clingRotate;
    // The grip alone cannot keep up with a human on the move: the mosquito rides along with the spot.
    transform().SetPosition(transform().position() + (hitPos - clingLast));
    clingLast = hitPos;
}

void PlayerManager::Smoking() {
    if (!findHuman) {
        GameEvent::PushEventOnce("tips", "你需要吸附在人身上才能吸血");
        return;
    }
    inSmoking = !inSmoking;
    if (playerController) playerController->Smoking();
}

void PlayerManager::Detach() {
    inSkin = inSmoking = false;
    clingSkin.reset();
}

void PlayerManager::InSmoking() {
    FollowSkin();
    // Riding on its spot the mosquito need not touch the skin; held off it (or left behind), it lets go.
    if (clingSkin && glm::distance(transform().position(), hitPos) < kClingReach) humanLostAt = -1.f;
    // Let go after riding along, it may be out of touch without a contact that could end: a human it
    // no longer touches is no longer touched.
    if (!inSkin && findHuman && Time::time() - humanTouchedAt > 3.f * Time::fixedDeltaTime()) {
        humanLostAt = Time::time();
    }
    if (humanLostAt >= 0.f && (!inSkin || Time::time() - humanLostAt > kClingGrace)) {
        humanLostAt = -1.f;
        findHuman.reset();
    }
    GameObject* human = findHuman.get();
    if (!human || !human->CompareTag("Human")) {
        changeHeartTimer = 0.f;
        heartRate = 0;
        pursued = false;
        if (inSmoking && playerController) playerController->Smoking();
        Detach();
        findHuman.reset();
        return;
    }
    if (!inSmoking) return;
    HumanSkin* skin = human->GetComponent<HumanSkin>();
    if (!skin) {
        Smoking();
        GameEvent::PushEventOnce("tips", "这里没有皮肤");
        return;
    }
    if (!inSkin) {
        Smoking();
        GameEvent::PushEventOnce("tips", "你需要吸附在人身上才能吸血");
        return;
    }
    if (playerController) playerController->InSmoking();
    lastBloodType = skin->bloodType;
    const float dt = Time::deltaTime();
    RaiseHeartRate(skin->bloodType, dt);
    float& progress = staSmokingTime[static_cast<size_t>(skin->bloodType)];
    progress += dt;
    if (progress > smokingTime) CompleteUnit(*skin);
}

void PlayerManager::RaiseHeartRate(BloodType bloodType, float dt) {
    if (changeHeartTimer == 0.f) changeHeartTime = Random::Range(0.f, kMaxHeartStep);
    changeHeartTimer += dt;
    if (changeHeartTimer < changeHeartTime) return;
    changeHeartTimer = 0.f;
    heartRate += 1;
    // The first step only shows on the HUD; from the second the human feels the bite.
    if (heartRate < 2) return;
    PlayScreenMusic("BeFind");
    beFindValue = 1.f;
    beFind = true;
    flee = false;
    fleeTimer = Time::time();
    // The skin's blood names the human who notices, whoever's collider it sits on.
    const Ref<GameObject>& donor = bloodHumans[static_cast<size_t>(bloodType)];
    if (IHumanSight* sight = donor ? donor->GetComponent<IHumanSight>() : nullptr) sight->NoticePlayer();
}

void PlayerManager::CompleteUnit(HumanSkin& skin) {
    const BloodType type = skin.bloodType;
    staSmokingTime[static_cast<size_t>(type)] = 0.f;
    Smoking();
    switch (type) {
        case BloodType::Girl:
            ++smokingGirlCount;
            break;
        case BloodType::Woman:
            ++smokingWomanCount;
            break;
        case BloodType::Man:
            ++smokingManCount;
            break;
        case BloodType::Expert:
            ++smokingExpertCount;
            break;
    }
    GameEvent::PushEventOnce("tips", UnitTip(type));
    skin.AddBumps(smokingBumpsPre, hitPos, hitRotate);
    findHuman.reset();
    humanLostAt = -1.f;
    PlayScreenMusic("LevelUp");
}

}  // namespace ph
