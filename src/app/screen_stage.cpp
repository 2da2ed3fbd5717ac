#include "app/screen_stage.h"

#include "core/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "player/player_manager.h"
#include "ui/game_play_ui_manager.h"

namespace ph {
namespace {

GameObject* Part(GameObject& root, const std::string& name) {
    GameObject* found = nullptr;
    root.transform().WalkActive([&](Transform& t) {
        if (!found && t.gameObject().name() == name) found = &t.gameObject();
    });
    return found;
}

void StageSucking(int frame) {
    PlayerManager* pm = PlayerManager::instance;
    GameManager* gm = GameManager::instance;
    GameObject* man = gm ? gm->man.get() : nullptr;
    GameObject* head = man ? Part(*man, "SkinHead") : nullptr;  // the scalp, bare
    if (!pm || !head) return;
    // The man holds still for the picture (his class would walk him on along his route).
    for (const auto& c : man->components())
        if (c.get() != nullptr && dynamic_cast<NavMeshAgent*>(c.get()) == nullptr &&
            dynamic_cast<AudioSource*>(c.get()) == nullptr && dynamic_cast<RigidBody*>(c.get()) == nullptr)
            c->SetEnabled(false);
    if (auto* agent = man->GetComponent<NavMeshAgent>()) agent->isStopped = true;
    if (frame == 0) {
        // Sucking as fast as a first evolution would, so the slider moves within the shot.
        pm->smokingTime = 20.f;
        pm->smokingGirlCount = 3;
        pm->smokingWomanCount = 5;
        pm->smokingManCount = 2;
    }
    if (frame < 30) {
        // The mosquito's body resting on top of the man's head.
        const auto* ball = head->GetComponent<SphereCollider>();
        Transform& t = head->transform();
        const float radius = ball ? ball->radius * t.lossyScale().x : 0.1f;
        const Vec3 top = t.TransformPoint(ball ? ball->center : Vec3(0.f)) + Vec3(0.f, radius + 0.0055f, 0.f);
        Transform* body = pm->transform().Find("Body");
        pm->transform().SetPositionAndRotation(pm->transform().position(), IdentityQuat());
        const Vec3 offset = body ? body->position() - pm->transform().position() : Vec3(0.f);
        pm->transform().SetPosition(top - offset);
        if (RigidBody* rb = pm->GetComponent<RigidBody>()) rb->SetVelocity(Vec3(0.f));
    }
    if (frame >= 30 && !pm->inSmoking && pm->findHuman) {
        if (!pm->inSkin) pm->AdsorbentSkin();
        pm->Smoking();
    }
}

// Stages the screen in a windowed run, where no screenshot loop calls StageScreen.
class ScreenStage : public Component {
public:
    std::string name;
    void OnTick() override {
        // The sucking stage places the mosquito over its first 30 frames and attaches on the next.
        if (frame_ > 40) return;
        StageScreen(*scene(), name, frame_++);
    }

private:
    int frame_ = 0;
};

}  // namespace

bool IsScreenStage(const std::string& name) {
    return name == "pause" || name == "win" || name == "lose" || name == "evolution" || name == "sucking";
}

void StageScreen(Scene&, const std::string& name, int frame) {
    GamePlayUIManager* screens = GamePlayUIManager::instance;
    if (!screens) return;
    if (name == "sucking") return StageSucking(frame);
    if (frame != 1) return;
    if (name == "pause") screens->GamePause();
    if (name == "win") screens->GameWin();
    if (name == "evolution") screens->UpLevel();
    if (name == "lose")
        if (PlayerManager* pm = PlayerManager::instance) pm->BeAttack(pm->hp());
}

void AttachScreenStage(Scene& scene, const std::string& name) {
    scene.NewObject("ScreenStage")->AddComponent<ScreenStage>()->name = name;
}

}  // namespace ph
