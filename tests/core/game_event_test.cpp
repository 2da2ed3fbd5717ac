#include "core/game_event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ph {
namespace {

class GameEventTest : public testing::Test {
protected:
    void SetUp() override { GameEvent::Close(); }
    void TearDown() override { GameEvent::Close(); }

    // Pops until empty; the contexts in pop order.
    static std::vector<std::string> Drain() {
        std::vector<std::string> out;
        while (auto e = GameEvent::PopEvent()) out.push_back(e->context);
        return out;
    }
};

TEST_F(GameEventTest, PopsInPushOrderAndEmptyPopsChangeNothing) {
    EXPECT_FALSE(GameEvent::PopEvent().has_value());
    EXPECT_EQ(GameEvent::count(), 0);

    GameEvent::PushEvent("tips", "A");
    GameEvent::PushEvent("tips", "B");
    GameEvent::PushEvent("tips", "A");  // no de-duplication
    EXPECT_EQ(GameEvent::count(), 3);
    auto first = GameEvent::PopEvent();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->eventTag, "tips");
    EXPECT_EQ(first->context, "A");
    EXPECT_EQ(GameEvent::count(), 2);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(GameEvent::count(), 0);
    EXPECT_FALSE(GameEvent::PopEvent().has_value());
    EXPECT_EQ(GameEvent::count(), 0);
}

TEST_F(GameEventTest, ReturnEventPutsTheLastPopBackAtTheHeadOnce) {
    GameEvent::ReturnEvent();  // nothing popped yet
    EXPECT_EQ(GameEvent::count(), 0);

    GameEvent::PushEvent("tips", "A");
    GameEvent::PopEvent();
    GameEvent::ReturnEvent();
    EXPECT_EQ(GameEvent::count(), 1);
    EXPECT_EQ(GameEvent::PopEvent()->context, "A");

    // A tip queued after the pop stays queued behind the returned one, and a second return has
    // nothing left to undo.
    GameEvent::PushEvent("tips", "B");
    GameEvent::ReturnEvent();
    GameEvent::ReturnEvent();
    EXPECT_EQ(GameEvent::count(), 2);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(GameEventTest, CloseDropsEverythingAndTheQueueStartsAfresh) {
    for (const char* t : {"1", "2", "3"}) GameEvent::PushEvent("tips", t);
    GameEvent::PopEvent();
    GameEvent::Close();
    EXPECT_EQ(GameEvent::count(), 0);
    GameEvent::ReturnEvent();  // the undo went with it
    EXPECT_EQ(GameEvent::count(), 0);

    GameEvent::PushEvent("tips", "new");
    EXPECT_EQ(GameEvent::count(), 1);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"new"}));
}

TEST_F(GameEventTest, PushEventOnceSkipsAMessageOnScreenOrWaitingButKeepsTheOrder) {
    GameEvent::PushEventOnce("tips", "A");
    GameEvent::PushEventOnce("tips", "A");
    GameEvent::PushEvent("tips", "B");
    GameEvent::PushEventOnce("tips", "A");
    GameEvent::PushEventOnce("other", "A");  // another kind of message is another message
    EXPECT_EQ(GameEvent::count(), 3);
    GameEvent::SetOnScreen(GameEvent::PopEvent());  // A shows
    GameEvent::PushEventOnce("tips", "A");
    GameEvent::PushEventOnce("tips", "B");
    GameEvent::PushEventOnce("tips", "C");
    EXPECT_EQ(Drain(), (std::vector<std::string>{"B", "A", "C"}));

    // Off the screen, it may come again; Close forgets what was showing.
    GameEvent::SetOnScreen(std::nullopt);
    GameEvent::PushEventOnce("tips", "A");
    EXPECT_EQ(GameEvent::count(), 1);
    GameEvent::SetOnScreen(GameEvent::PopEvent());
    GameEvent::Close();
    GameEvent::PushEventOnce("tips", "A");
    EXPECT_EQ(GameEvent::count(), 1);
}

}  // namespace
}  // namespace ph
