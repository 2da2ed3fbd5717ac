/*
 * Gives UI tests a fresh scene on a 1920 x 1080 screen, where one canvas unit is one pixel unless
 * a test changes the size. SetUp clears the static time and input state before it builds the
 * canvas. Rect and ImageRect then hang objects below it. Down, Move and Up each feed one touch
 * change and run a whole Step, so a drag is a chain of such calls.
 */
#pragma once
// A scene with one canvas and an event system, driven frame by frame with fed touches.

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

#include <gtest/gtest.h>

#include <string>

namespace ph::test {

// The defaults make a 100 x 100 rect centred on its parent.
struct RectPlace {
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pos{0.f};
    Vec2 size{100.f};
    Vec2 pivot{0.5f};
};

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Screen::SetSize(1920, 1080);
        canvasObject = scene.NewObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        events = &scene.EnsureSystem<EventSystem>();
    }
    void TearDown() override { Input::Reset(); }

    GameObject* Rect(const std::string& name, const RectPlace& place, GameObject* parent = nullptr) {
        // A null parent means the canvas itself.
        GameObject* o = scene.NewObject(name, &(parent ? parent : canvasObject)->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = place.anchorMin;
        rt->anchorMax = place.anchorMax;
        rt->anchoredPosition = place.pos;
        rt->sizeDelta = place.size;
        rt->pivot = place.pivot;
        return o;
    }
    GameObject* ImageRect(const std::string& name, const RectPlace& place, GameObject* parent = nullptr) {
        GameObject* o = Rect(name, place, parent);
        o->AddComponent<UiImage>();
        return o;
    }

    // One frame: the app's order - input, UI events, then the scene.
    void Step() {
        events->Process();
        scene.Frame(1.f / 60.f);
        // Comes last, so that a touch fed before Step is still there for both Process and Frame.
        Input::BeginFrame();
    }
    void Down(Vec2 p, int finger = 1) { Input::TouchDown(finger, p), Step(); }
    void Move(Vec2 p, int finger = 1) { Input::TouchMove(finger, p), Step(); }
    void Up(Vec2 p, int finger = 1) { Input::TouchUp(finger, p), Step(); }

    Scene scene;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace ph::test
