/*
 * Checks both directions between the game and its host. Calls go out through the current host
 * bridge, which records or acts on them; reports come back as a message to a named object in the
 * report scene, where enabled components may handle it. The receivers keep what they get, and the
 * debug log serves as evidence for calls and errors.
 */
#include "platform/host/desktop_host.h"
#include "platform/host/test_host.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ph {
namespace {

// The defaulted comparison lets a test compare whole lists of messages at once.
struct Received {
    std::string name, arg;
    bool operator==(const Received&) const = default;
};

class Receiver : public Component {
public:
    bool OnMessage(const std::string& name, const std::string& arg) override {
        got.push_back({name, arg});
        // True marks the message as handled; a report that no component handles is an error.
        return true;
    }
    std::vector<Received> got;
};

// Looks at recent lines only, so the log must be cleared first or a line from an earlier test
// could match.
bool Logged(const std::string& needle) {
    const auto lines = Debug::RecentLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::ClearRecent();
        GameObject* bridge = scene.NewObject("AndroidObj");
        receiver = bridge->AddComponent<Receiver>();
        // A second receiver on the same object, disabled, shows that reports skip disabled
        // components.
        disabled = bridge->AddComponent<Receiver>();
        disabled->SetEnabled(false);
    }

    Scene scene;
    Receiver* receiver = nullptr;
    Receiver* disabled = nullptr;
};

TEST_F(HostTest, CallsAreRecordedAndLogged) {
    TestHost host;
    HostBridge::SetCurrent(&host);
    HostBridge::Current().Call("GameVideo1", {"1"});
    HostBridge::Current().Call("KeFu");
    EXPECT_EQ(host.calls(), (std::vector<TestHost::Call>{{"GameVideo1", {"1"}}, {"KeFu", {}}}));
    EXPECT_EQ(host.CallsOf("KeFu").size(), 1u);
    EXPECT_TRUE(Logged("host call GameVideo1(\"1\")"));
    EXPECT_TRUE(Logged("host call KeFu()"));

    // Null does not leave the bridge without a host: Current still returns one, and it is not the
    // host set before.
    HostBridge::SetCurrent(nullptr);
    EXPECT_NE(&HostBridge::Current(), &host);
    {
        // Destroyed at the end of this block while it is still the current host.
        TestHost shortLived;
        HostBridge::SetCurrent(&shortLived);
    }
    // A destroyed host is never left current.
    EXPECT_NE(dynamic_cast<DesktopHost*>(&HostBridge::Current()), nullptr);
}

TEST_F(HostTest, DesktopAdvertWatchedToTheEndReportsOnce) {
    DesktopHost host;
    host.SetReportScene(&scene);
    host.advertSeconds = 2.f;
    host.Call("GameVideo1", {"1"});
    EXPECT_EQ(host.advertState(), DesktopHost::AdvertState::Playing);
    EXPECT_EQ(host.advertRemaining(), 2.f);

    // Three updates of 0.5 s use 1.5 of the 2 seconds, so 0.5 is left and nothing may be reported
    // yet.
    for (int i = 0; i < 3; ++i) host.Update(0.5f);
    EXPECT_EQ(host.advertState(), DesktopHost::AdvertState::Playing);
    EXPECT_FLOAT_EQ(host.advertRemaining(), 0.5f);
    EXPECT_TRUE(receiver->got.empty());

    // The first update ends the advert; the other four would expose a second report. The argument
    // "1" is the one passed with the call.
    for (int i = 0; i < 5; ++i) host.Update(0.5f);
    EXPECT_EQ(receiver->got, (std::vector<Received>{{"AdSuccessCallBack", "1"}}));
    EXPECT_TRUE(disabled->got.empty());
    EXPECT_EQ(host.advertState(), DesktopHost::AdvertState::None);
    EXPECT_EQ(host.advertRemaining(), 0.f);
}

TEST_F(HostTest, DesktopAdvertClosedEarlyReportsNothing) {
    DesktopHost host;
    host.SetReportScene(&scene);
    host.Call("GameVideo1", {"1"});
    host.Update(1.f);
    host.CloseAdvert();
    // Twenty more seconds pass, so a report that was merely delayed would show up.
    for (int i = 0; i < 20; ++i) host.Update(1.f);
    EXPECT_TRUE(receiver->got.empty());
    EXPECT_EQ(host.advertState(), DesktopHost::AdvertState::None);

    // The other methods are only logged; quitting is left to the app.
    for (const char* method : {"ChaPing", "KeFu", "MoreGame"}) host.Call(method);
    EXPECT_EQ(host.advertState(), DesktopHost::AdvertState::None);
    EXPECT_FALSE(host.quitRequested());
    host.Call("QuitGame");
    EXPECT_TRUE(host.quitRequested());
    EXPECT_TRUE(Logged("host call MoreGame()"));
}

TEST_F(HostTest, MalformedReportsAreLoggedErrors) {
    scene.NewObject("Deaf");  // an object with nothing that handles messages
    struct Case {
        const char* name;
        bool withScene;
        std::string object, message;
        const char* error;
    };
    // Each row breaks one thing, and the last text is the reason its log line must give.
    const Case cases[] = {
        {"no such object", true, "NoSuchObj", "AdSuccessCallBack", "no such object"},
        {"empty object name", true, "", "AdSuccessCallBack", "empty object or message name"},
        {"empty message", true, "AndroidObj", "", "empty object or message name"},
        {"no scene", false, "AndroidObj", "AdSuccessCallBack", "no scene"},
        {"nobody handles it", true, "Deaf", "AdSuccessCallBack", "no component handles it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so an error logged by an earlier row cannot satisfy this one.
        Debug::ClearRecent();
        TestHost host;
        if (c.withScene) host.SetReportScene(&scene);
        EXPECT_FALSE(host.Deliver(c.object, c.message, "1"));
        EXPECT_TRUE(Logged(std::string("[error] host report ")));
        EXPECT_TRUE(Logged(c.error));
    }
    // Some rows name the real object, so this shows that a rejected report never reached its
    // receiver.
    EXPECT_TRUE(receiver->got.empty());

    TestHost host;
    host.SetReportScene(&scene);
    // The same kind of report with nothing wrong does arrive, so the rows above failed for their
    // own reasons.
    EXPECT_TRUE(host.Deliver("AndroidObj", "AdSuccessCallBack", "1"));
    EXPECT_EQ(receiver->got.size(), 1u);
}

}  // namespace
}  // namespace ph
