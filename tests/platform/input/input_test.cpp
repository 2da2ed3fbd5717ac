/*
 * Feeds raw touch, key, mouse and axis events to the static Input state and reads back what a game
 * would see in that frame. Calls to BeginFrame mark the frame borders: they age touch phases and
 * end key edges, so the events of a frame have to follow its BeginFrame. The state is shared by
 * the whole process, which is why the fixture resets it on both sides of a test. The last two
 * tests drive the same state through a ScriptedInput, whose Update takes the place of the direct
 * event calls.
 */
#include "platform/input/input.h"

#include "platform/input/scripted_input.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace ph {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // Reset leaves the installed query alone, so it is cleared on its own; otherwise the
        // lambda of one test would still answer in the next.
        Input::SetPointerOverUIQuery(nullptr);
    }
    void TearDown() override { SetUp(); }
};

struct Seen {
    int finger;
    TouchPhase phase;
    Vec2 delta;
};

TEST_F(InputTest, TouchPhasesAgeFrameByFrame) {
    struct Frame {
        std::function<void()> events;
        std::vector<Seen> expected;  // in index order
    };
    // The rows are one continuous session, not separate cases: each starts from the touches the
    // row before left behind, so none can be moved or dropped alone.
    const Frame frames[] = {
        {[] {
             Input::TouchDown(1, {100, 100});
         },
         {{1, TouchPhase::Began, {0, 0}}}},
        {[] {
             Input::TouchDown(2, {500, 80});
         },
         {{1, TouchPhase::Stationary, {0, 0}}, {2, TouchPhase::Began, {0, 0}}}},
        {[] {
             // The delta counts from where the finger stood when the frame began: (100, 100) to
             // (130, 70) gives (30, -30), not just the last step of (20, -20).
             Input::TouchMove(1, {110, 90});
             Input::TouchMove(1, {130, 70});  // deltas add up over the frame
             Input::TouchMove(2, {500, 80});  // no change: not a move
         },
         {{1, TouchPhase::Moved, {30, -30}}, {2, TouchPhase::Stationary, {0, 0}}}},
        {[] {
             // The lift is at the last known position, so the Ended touch has a zero delta.
             Input::TouchUp(1, {130, 70});
         },
         {{1, TouchPhase::Ended, {0, 0}}, {2, TouchPhase::Stationary, {0, 0}}}},
        // The ended finger is gone, so finger 2 moves up to index 0; a tap within one frame begins...
        {[] {
             Input::TouchDown(3, {10, 10});
             Input::TouchUp(3, {10, 10});
             Input::TouchMove(3, {99, 99});  // after the lift: ignored
         },
         {{2, TouchPhase::Stationary, {0, 0}}, {3, TouchPhase::Began, {0, 0}}}},
        // ...and ends on the next frame.
        {[] { Input::TouchCancel(2); }, {{2, TouchPhase::Canceled, {0, 0}}, {3, TouchPhase::Ended, {0, 0}}}},
        {[] {
             Input::TouchMove(7, {1, 1});
         },
         {}},  // unknown finger: nothing
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        // Ageing comes first: Began turns Stationary and touches that ended last frame drop out,
        // then the new events apply on top.
        Input::BeginFrame();
        frames[i].events();
        const auto& expected = frames[i].expected;
        // Fatal, because with a wrong count the comparisons by index below would pair up the wrong
        // fingers.
        ASSERT_EQ(Input::touchCount(), int(expected.size()));
        for (size_t t = 0; t < expected.size(); ++t) {
            const Touch touch = Input::GetTouch(int(t));
            EXPECT_EQ(touch.fingerId, expected[t].finger);
            EXPECT_EQ(touch.phase, expected[t].phase);
            EXPECT_EQ(touch.deltaPosition, expected[t].delta);
        }
    }
    // No touches are left by now, so the index is out of range and yields a touch with finger id
    // -1.
    EXPECT_EQ(Input::GetTouch(5).fingerId, -1);
    // Touch events move the pointer, like a phone's simulated mouse.
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::BeginFrame();
    Input::SetKey(Key::Space, true);
    Input::SetKey(Key::Space, true);  // repeated press: still one down edge
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));

    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    // The press is a frame old, so this release takes effect at once. The mouse click further down
    // is released in its own frame and has to wait.
    Input::SetKey(Key::Space, false);
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));

    Input::BeginFrame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));

    // Pressed and released between two frames: held for one frame, released on the next.
    Input::SetMouseButton(MouseButton::Left, true);
    Input::SetMouseButton(MouseButton::Left, false);
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));
    EXPECT_FALSE(Input::GetMouseButtonUp(MouseButton::Left));
    // The release held back above shows up here, so even a click shorter than a frame gives one
    // down edge and one up edge, in that order.
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
}

TEST_F(InputTest, AxesCombineSourcesAndClamp) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Key> keys;
        Vec2 joystick, gamepad;
        float horizontal, vertical;
    };
    // Keys, joystick and gamepad are summed and then clamped to -1..1: D with sticks at 0.5 and
    // 0.4 makes 1.9, read as 1, while A against 0.3 leaves -0.7. Two keys for the same direction
    // count once, so A against D and Right gives 0 rather than 1. A NaN drops only its own
    // component; the 0.5 beside it survives.
    const Case cases[] = {
        {"nothing", {}, {0, 0}, {0, 0}, 0, 0},
        {"joystick alone", {}, {0.25f, -0.5f}, {0, 0}, 0.25f, -0.5f},
        {"joystick beyond range", {}, {3, -2}, {0, 0}, 1, -1},
        {"keys", {Key::D, Key::W}, {0, 0}, {0, 0}, 1, 1},
        {"arrows", {Key::Left, Key::Down}, {0, 0}, {0, 0}, -1, -1},
        {"opposite keys cancel", {Key::A, Key::D, Key::Right}, {0, 0}, {0, 0}, 0, 0},
        {"key plus stick clamps", {Key::D}, {0.5f, 0}, {0.4f, 0}, 1, 0},
        {"key against stick", {Key::A}, {0.3f, 0.2f}, {0, 0.1f}, -0.7f, 0.3f},
        {"broken source reads 0", {}, {nan, 0.5f}, {0, 0}, 0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys are only ever pressed in this loop, so without the reset those of earlier cases
        // would stay held.
        Input::Reset();
        for (Key k : c.keys) Input::SetKey(k, true);
        Input::SetAxes(AxisSource::VirtualJoystick, c.joystick);
        Input::SetAxes(AxisSource::Gamepad, c.gamepad);
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.horizontal, 1e-6f);
        EXPECT_NEAR(Input::GetAxis("Vertical"), c.vertical, 1e-6f);
        // Axis names that no source feeds, and the empty name, read 0 instead of failing.
        EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
        EXPECT_EQ(Input::GetAxis(""), 0.f);
    }
}

TEST_F(InputTest, OverUIIsAnsweredByTheInstalledQuery) {
    EXPECT_FALSE(Input::IsPointerOverUI(0));
    Input::SetPointerOverUIQuery([](int finger) { return finger == 1; });
    Input::Reset();  // a reset keeps the toolkit's answer
    EXPECT_TRUE(Input::IsPointerOverUI(1));
    EXPECT_FALSE(Input::IsPointerOverUI(0));
    EXPECT_FALSE(Input::IsPointerOverUI());
    Input::SetPointerOverUIQuery(nullptr);
    EXPECT_FALSE(Input::IsPointerOverUI(1));
}

// One line per frame of everything the game can read.
std::string Snapshot() {
    // Key flags print as held, down, up, so k110 is a key pressed this frame. Touch phases print
    // as integers, which ties the strings expected below to the order of the TouchPhase values.
    std::ostringstream out;
    out << Input::GetAxis("Horizontal") << ',' << Input::GetAxis("Vertical") << " k"
        << Input::GetKey(Key::Space) << Input::GetKeyDown(Key::Space) << Input::GetKeyUp(Key::Space) << " m"
        << Input::GetMouseButton(MouseButton::Left) << " p" << Input::mousePosition().x << ','
        << Input::mousePosition().y;
    for (const Touch& t : Input::touches())
        out << " t" << t.fingerId << ':' << int(t.phase) << '@' << t.position.x << ',' << t.position.y << 'd'
            << t.deltaPosition.x << ',' << t.deltaPosition.y;
    return out.str();
}

TEST_F(InputTest, ScriptReplaysFrameForFrame) {
    // Times on this clock are frame numbers counted from 0, so an event added at time n shows in
    // the snapshot with index n.
    ScriptedInput script(ScriptedInput::Clock::Frames);
    // Added out of order on purpose; equal times keep the order they were added in.
    script.TouchUp(6, 1, {920, 330})
        .SetAxes(0, {0.f, 1.f})
        .TouchDown(3, 1, {900, 300})
        .TouchMove(4, 1, {920, 330})
        .PressKey(2, Key::Space)
        .ReleaseKey(2, Key::Space)
        .SetAxes(5, {-0.5f, 0.f})
        .PressMouse(5, MouseButton::Left)
        .ReleaseMouse(7, MouseButton::Left);

    auto run = [&] {
        std::vector<std::string> frames;
        // The last event is at 7, so the ninth frame shows the state once the script has run out.
        for (int frame = 0; frame < 9; ++frame) {
            Input::BeginFrame();
            script.Update();
            frames.push_back(Snapshot());
        }
        return frames;
    };
    const std::vector<std::string> first = run();
    EXPECT_TRUE(script.finished());
    // Both steps are needed: Rewind restarts the script, while Reset clears what it left in Input,
    // such as the pointer at (920, 330), which would otherwise show in the first replayed frame.
    Input::Reset();
    script.Rewind();
    EXPECT_EQ(run(), first);

    // Spot checks on what the record says.
    EXPECT_EQ(first[1], "0,1 k000 m0 p0,0");
    EXPECT_EQ(first[2], "0,1 k110 m0 p0,0");  // pressed and released at once: held for a frame
    EXPECT_EQ(first[3], "0,1 k001 m0 p900,300 t1:0@900,300d0,0");
    EXPECT_EQ(first[4], "0,1 k000 m0 p920,330 t1:1@920,330d20,30");
    EXPECT_EQ(first[6], "-0.5,0 k000 m1 p920,330 t1:3@920,330d0,0");
    EXPECT_EQ(first[8], "-0.5,0 k000 m0 p920,330");
}

TEST_F(InputTest, ScriptOnGameTimeWaitsForScaledTime) {
    Time::Reset();
    ScriptedInput script(ScriptedInput::Clock::GameTime);
    script.PressKey(0.25, Key::J);
    std::vector<bool> down;
    const float deltas[] = {0.1f, 0.1f, 0.f, 0.1f, 0.1f};  // the third frame adds no game time
    for (float dt : deltas) {
        // Time advances before the script updates, so the script sees this frame's clock. The sums
        // run 0.1, 0.2, 0.2, 0.3, 0.4, and the key timed at 0.25 goes down on the fourth frame.
        Time::BeginFrame(dt);
        Input::BeginFrame();
        script.Update();
        down.push_back(Input::GetKeyDown(Key::J));
    }
    EXPECT_EQ(down, (std::vector<bool>{false, false, false, true, false}));
    // The fixture resets Input but not Time, which is global as well.
    Time::Reset();
}

}  // namespace
}  // namespace ph
