// The bot meets the house's hunters in the real "GameMode1", playing only through the player's inputs.
#include "../player/player_fixture.h"
#include "bot/player_bot.h"
#include "creatures/mouse.h"
#include "creatures/spider.h"
#include "platform/content/scene_loader.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_system.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <string>

namespace ph {
namespace {

// Searches the bot's whole event log for a piece of text, so a short word matches inside a longer
// sentence.
bool Logged(const PlayerBot& bot, const std::string& words) {
    for (const std::string& e : bot.events())
        if (e.find(words) != std::string::npos) return true;
    return false;
}

TEST(PlayerBotHunters, TurnsOnAHunterThatComesAtItBitesItToDeathAndGoesOnStronger) {
    struct Case {
        const char* templateName;
        Vec3 offset;  // from the cockroach, on the living-room floor
    };
    const Case cases[] = {{"Creatures/Spider", {0.f, 0.f, 0.22f}}, {"Creatures/Mouse", {0.15f, 0.f, 0.4f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateName);
        test::ResetWorld();
        Scene scene;
        test::LoadHouse(scene, GameMode::Cockroach);
        // The navmesh is baked before the hunter is added, so the hunter is not part of it.
        ASSERT_TRUE(BakeFromScene(scene).ok());
        // With the people switched off, the fight is between the cockroach and the hunter alone.
        for (const char* name : {"Man", "Woman", "Girl"})
            if (GameObject* h = scene.Find(name)) h->SetActive(false);
        test::RunFrames(scene, 1);
        test::Creature player = test::ScenePlayer(scene);
        const Result<TemplateRef> found = TemplateLibrary::Global().Get(c.templateName);
        ASSERT_TRUE(found.ok()) << found.message();
        const TemplateRef t = found.ok() ? *found : TemplateRef();
        GameObject* hunter =
            scene.Instantiate(t, player.position() + c.offset, AngleAxis(180.f, Vec3(0, 1, 0)));
        // The hunter may be destroyed during the fight. The Ref then tests false, where the plain
        // pointer would dangle.
        Ref<GameObject> alive = hunter->ref();
        const int bite = player.manager->attack;
        {
            // The inner scope ends the bot's life before the final checks and before the scene
            // goes.
            PlayerBot bot(scene);
            // Stops at the kill, or after 60 * 40 = 2400 frames, which is 40 game seconds.
            for (int f = 0; f < 60 * 40 && !Logged(bot, "killed"); ++f) {
                // The order matters: input starts a new frame, the bot then sets its keys, and the
                // scene frame acts on them.
                Input::BeginFrame();
                bot.BeforeFrame();
                scene.Frame(1.f / 60.f);
            }
            std::string log;
            for (const std::string& e : bot.events()) log += e + "\n";
            EXPECT_TRUE(Logged(bot, "comes at it: fights")) << log;
            EXPECT_TRUE(Logged(bot, "killed")) << log;
            EXPECT_FALSE(player.manager->isDead()) << log;
        }
        // The kill must raise the attack by exactly 5 over the value read before the fight.
        EXPECT_EQ(player.manager->attack, bite + 5);
        // A body still in the scene must be in its Dead state; one already removed passes. For a
        // given hunter at most one of the two lookups finds its component.
        if (Mouse* m = alive ? alive->GetComponent<Mouse>() : nullptr) {
            EXPECT_EQ(m->state, Mouse::State::Dead);
        }
        if (Spider* s = alive ? alive->GetComponent<Spider>() : nullptr) {
            EXPECT_EQ(s->state, Spider::State::Dead);
        }
    }
}

}  // namespace
}  // namespace ph
