// The humans' daily cycle: walking to bed, lying in it, turning over and getting up again.
#include "humans/household.h"
#include "humans/human.h"
#include "humans/i_human.h"
#include "platform/scene/random.h"
#include "platform/scene/time.h"

namespace ph {

namespace {

constexpr int kAwakeModel = 0;
constexpr int kSleepModel = 1;
// One draw in this many (0..1000 inclusive) turns a sleeper over.
constexpr int kTurnOverDraws = 1001;

GameObject* Model(const Ref<GameObject>& human, int index) {
    if (!human) return nullptr;
    Transform* child = human->transform().GetChild(index);
    return child ? &child->gameObject() : nullptr;
}

// Child 0 is the awake model and child 1 the sleeping one; a human lacking either child just skips
// it.
void ShowModel(const Ref<GameObject>& human, int shown) {
    if (GameObject* awake = Model(human, kAwakeModel)) awake->SetActive(shown == kAwakeModel);
    if (GameObject* asleep = Model(human, kSleepModel)) asleep->SetActive(shown == kSleepModel);
}

template <class T>
Ref<T> RefOf(T* c) {
    return c ? c->RefTo(c) : Ref<T>();
}

IHuman* Markers(const Ref<GameObject>& human) { return human ? human->GetComponent<IHuman>() : nullptr; }

}  // namespace

Animator* Human::sleepAnimator() const {
    GameObject* asleep = Model(human, kSleepModel);
    return asleep ? asleep->GetComponent<Animator>() : nullptr;
}

void Human::Sleep() {
    // Cleared on every sleeping frame, so a find made while in bed lasts no longer than the next
    // call.
    findPlayer = false;
    lookPlayer = false;
    if (sleep) {
        // Turning over is rare: 1 in 1001 per frame, either way.
        if (Animator* a = animator.get(); a && Random::Range(0, kTurnOverDraws) == kTurnOverDraws - 1)
            a->SetBool("ToLeftSleep", !a->GetBool("ToLeftSleep"));
        return;
    }
    NavMeshAgent* agent = meshAgent.get();
    // toSleep marks that the walk has been set up: the path, the strike solver and the strike
    // layer are changed on the first frame only.
    if (!toSleep) {
        toSleep = true;
        if (human) HumanDiary::Note(*human, "walks to bed");
        IHuman* markers = Markers(human);
        if (NavMeshAI* follower = meshAI.get(); follower && markers && markers->bedPos()) {
            // The whole path is one waypoint, the bed marker. Without a marker or follower the old
            // path stays, and the human lies down wherever it next comes to rest.
            follower->SetFixedPath({NavMeshAI::Path{markers->bedPos(), 0.f}});
            follower->ExecutionPath(0);
        }
        if (StrikeIK* strike = strikeSolver.get()) strike->SetEnabled(false);
        if (Animator* a = animator.get(); a && a->layerCount() > kStrikeLayer)
            a->SetLayerWeight(kStrikeLayer, 0.f);
    }
    // Wherever it comes to rest on the way (or is held), it lies down.
    if (!agent || AgentAtRest(*agent)) {
        // A missing agent counts as arrived, since there is no walk to wait for.
        ChangeToSleepFBX();
        return;
    }
    if (Animator* a = animator.get()) {
        if (!a->GetCurrentState(0).IsName("Move")) a->Play("Move");
        // Eases towards 0.4 by the frame time: from 0, with a frame of 0.02 s, the value becomes
        // 0.008.
        a->SetFloat("Forward", Lerp(a->GetFloat("Forward"), 0.4f, Time::deltaTime()));
    }
    agent->speed = walkSpeed;
}

void Human::ChangeToSleepFBX() {
    ShowModel(human, kSleepModel);
    // Agent and follower go off before the body is moved onto the lying pose, so neither steers it
    // while it sleeps.
    if (NavMeshAgent* agent = meshAgent.get()) agent->SetEnabled(false);
    if (NavMeshAI* follower = meshAI.get()) {
        follower->SetEnabled(false);
        follower->run = false;
    }
    sleep = true;
    toSleep = false;
    // From here animator means the sleeping model's, whose ToLeftSleep flag Sleep() flips; GoUp
    // points it back to the awake model's.
    animator = RefOf(sleepAnimator());
    if (human) HumanDiary::Note(*human, "lies down in bed");
    IHuman* markers = Markers(human);
    if (transform && markers && markers->sleepPos()) {
        const Transform& pose = *markers->sleepPos();
        transform->SetPositionAndRotation(pose.position(), pose.rotation());
    }
}

bool Human::GoUp(const std::vector<Ref<Transform>>& goupPath) {
    if (!sleep && !toSleep) return true;
    if (human) HumanDiary::Note(*human, sleep ? "gets up and takes up the route" : "turns back to the route");
    ShowModel(human, kAwakeModel);
    animator = RefOf(awakeAnimator());
    if (Animator* a = animator.get()) a->SetFloat("Forward", 0.f);
    IHuman* markers = Markers(human);
    // Only a sleeper stands up beside its bed; one still walking there goes on from where it is.
    if (sleep && transform && markers && markers->bedPos()) {
        const Transform& side = *markers->bedPos();
        transform->SetPositionAndRotation(side.position(), side.rotation());
    }
    if (StrikeIK* strike = strikeSolver.get()) strike->SetEnabled(true);
    // The agent comes back on only after a sleeper has been put beside the bed, and the route is
    // set once agent and follower are both enabled.
    if (NavMeshAgent* agent = meshAgent.get()) agent->SetEnabled(true);
    if (NavMeshAI* follower = meshAI.get()) follower->SetEnabled(true);
    SetMeshAIPath(goupPath);
    // Cleared last, because the diary line and the move to the bedside above still need to know
    // whether it slept.
    sleep = false;
    toSleep = false;
    return true;
}

}  // namespace ph
