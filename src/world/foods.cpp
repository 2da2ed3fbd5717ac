/*
 * Moves a food through its states as eating time adds up, swapping the model child and returning
 * the health earned. BeenEat drives this: it adds frame time to eatTimer, then calls
 * BecomeBeenEaten at half of eatTime and BecomeFinish at the full time. nowFBX holds the current
 * model, so OnCreate has to fill it before a swap can remove the old one.
 */
#include "world/foods.h"

#include "platform/render/particle_system.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"

#include <algorithm>

namespace ph {

void Foods::Describe(TypeBuilder<Foods>& t) {
    t.Field("foodState", &Foods::foodState)
        .Field("eatTime", &Foods::eatTime)
        .Field("eatTimer", &Foods::eatTimer)
        .Field("responseVal", &Foods::responseVal)
        .Field("addHpUpperLimit", &Foods::addHpUpperLimit)
        .Field("beenEatenPre", &Foods::beenEatenPre)
        .Field("finishPre", &Foods::finishPre)
        .Field("eatEffect", &Foods::eatEffect);
}

Foods* Foods::OfModel(const GameObject& model) {
    Transform* holder = model.transform().parent();
    return holder ? holder->gameObject().GetComponent<Foods>() : nullptr;
}

void Foods::OnCreate() {
    Transform* first = transform().GetChild(0);
    nowFBX = first ? first->gameObject().ref() : Ref<GameObject>();
}

void Foods::OnStart() {
    if (foodState == FoodState::Finish) {
        BecomeFinish();
    } else if (foodState == FoodState::BeenEaten) {
        BecomeBeenEaten();
        // An authored 5 becomes 2 (2.5 cut towards zero); 1 stays 1, because 0.5 is raised to 1.
        responseVal = static_cast<int>(std::max(static_cast<float>(responseVal) * 0.5f, 1.f));
        // The rest of a half-eaten food always takes one second (eatTime / eatTime, without the NaN
        // an authored 0 would give).
        eatTime = 1.f;
    }
}

void Foods::BecomeBeenEaten() {
    foodState = FoodState::BeenEaten;
    if (!beenEatenPre) return;
    Vec3 position = transform().position();
    Quat rotation = transform().rotation();
    // The pose is read before the old model goes, so the half-eaten one appears where it stood
    // even if it was offset from the parent.
    if (nowFBX) {
        position = nowFBX->transform().position();
        rotation = nowFBX->transform().rotation();
        scene()->Destroy(nowFBX.get());
    }
    GameObject* model = scene()->Instantiate(beenEatenPre, position, rotation, &transform());
    nowFBX = model ? model->ref() : Ref<GameObject>();
}

void Foods::BecomeFinish() {
    foodState = FoodState::Finish;
    if (!finishPre) {
        scene()->Destroy(&gameObject());
        return;
    }
    if (nowFBX) scene()->Destroy(nowFBX.get());
    GameObject* model =
        scene()->Instantiate(finishPre, transform().position(), transform().rotation(), &transform());
    nowFBX = model ? model->ref() : Ref<GameObject>();
}

int Foods::BeenEat() {
    if (foodState == FoodState::Finish) return 0;
    eatTimer += Time::deltaTime();
    const int half = responseVal / 2;
    // The state check stops a second half-way payment while eatTimer stays above the mark. With
    // responseVal 10 and eatTime 1, passing 0.5 s pays 5 and 1 s pays 5; without a half-eaten
    // model they pay 0 and 10.
    if (foodState != FoodState::BeenEaten && eatTimer >= 0.5f * eatTime) {
        BecomeBeenEaten();
        return beenEatenPre ? half : 0;
    }
    if (eatTimer >= eatTime) {
        BecomeFinish();
        return beenEatenPre ? half : responseVal;
    }
    return 0;
}

void Foods::EatMark(Transform& pos) {
    if (!eatEffect) return;
    eatEffect->transform().SetPositionAndRotation(pos.position(), pos.rotation());
    ParticleSystem* particles = eatEffect->GetComponentInChildren<ParticleSystem>(true);
    if (particles && !particles->isPlaying()) particles->Play();
}

}  // namespace ph
