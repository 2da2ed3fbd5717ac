/*
 * Works as a repeating timer: OnStart stamps the clock, OnTick compares it with attackTime while
 * the can is in use, and Fire launches one puff that no longer depends on the can.
 */
#include "humans/insecticide.h"

#include "audio/audio_manager.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

namespace ph {

void Insecticide::Describe(TypeBuilder<Insecticide>& t) {
    t.Field("sprayPre", &Insecticide::sprayPre)
        .Field("spoutPos", &Insecticide::spoutPos)
        .Field("spraySpeed", &Insecticide::spraySpeed)
        .Field("attackTime", &Insecticide::attackTime)
        .Field("desTime", &Insecticide::desTime)
        .Field("use", &Insecticide::_use);
}

void Insecticide::OnStart() {
    staAttackTime = Time::time();
    AudioSource* source = GetComponent<AudioSource>();
    audioSource = source ? source->RefTo(source) : Ref<AudioSource>();
}

void Insecticide::OnTick() {
    // The clock is not reset when use is switched on, so a can left idle for longer than
    // attackTime fires on its first frame of use.
    if (!_use || Time::time() - staAttackTime < attackTime) return;
    if (AudioManager::instance) AudioManager::instance->PlaySound(audioSource.get(), "InsecticideAttack");
    // Stamped with the present time, so a long frame gives one puff and not several to catch up.
    staAttackTime = Time::time();
    Fire();
}

void Insecticide::Fire() {
    if (!sprayPre || !spoutPos) return;
    GameObject* puff = scene()->Instantiate(sprayPre, spoutPos->position(), spoutPos->rotation());
    if (!puff) return;
    if (auto* body = puff->GetComponent<RigidBody>()) body->SetVelocity(spoutPos->forward() * spraySpeed);
    // The puff hurts for its whole life, even after the human has stopped spraying.
    if (auto* weapon = puff->GetComponent<IHumanWeapon>()) weapon->SetUse(true);
    scene()->Destroy(puff, desTime);
}

}  // namespace ph
