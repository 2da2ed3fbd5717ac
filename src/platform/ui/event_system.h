#pragma once
// The UI event system of a scene: hit-tests touches against the canvases' raycast targets and
// delivers pointer events (pointer_events.h), and tells whether a finger is over the UI.
//
//   auto& events = scene.EnsureSystem<EventSystem>();
//   each frame: Input::BeginFrame(); feed input; events.Process(); scene.Frame(dt);
//
// The desktop mouse arrives as the touch of Input::kMouseFinger, so it needs nothing of its own.
// The newest event system answers Input::IsPointerOverUI while it lives.

#include "platform/scene/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_layout.h"

#include <vector>

namespace ph {

class EventSystem : public SceneSystem {
public:
    explicit EventSystem(Scene& scene);
    ~EventSystem() override;

    // Hit-tests this frame's touches and delivers their events. Once per frame, before the ticks (a
    // second call in the same frame delivers no second press or release).
    void Process();
    // The scene calls this first in every frame.
    void BeginFrame() override { Process(); }

    // True while the finger is over a raycast target, and while it holds a control it pressed (a
    // finger steering the joystick stays "over the UI" when it slides off the stick). fingerId -1 is
    // the pointer (the mouse).
    bool IsPointerOverUI(int fingerId = -1) const;

    // The object of the topmost raycast target under a screen point (pixels), or null; uses the
    // layout of the last Process (of the first call since, when that frame had no touches).
    GameObject* RaycastAt(Vec2 screenPoint) const;

    static EventSystem* current() { return current_; }

private:
    struct Target {
        Ref<GameObject> object;
        UiFrame frame;
    };
    struct Finger {
        int id = -1;
        bool over = false;
        bool released = false;
        Ref<GameObject> press;
        Ref<GameObject> drag;
        std::vector<Ref<GameObject>> hovered;  // the hit object and its ancestors
        Vec2 pressPosition{0.f};
    };

    void BuildTargets() const;
    Finger* FindFinger(int id);
    const Finger* FindFinger(int id) const;
    void Hover(Finger& f, GameObject* hit, const PointerEvent& e);
    void Press(Finger& f, GameObject* hit, const PointerEvent& e);
    void Release(Finger& f, GameObject* hit, const PointerEvent& e, bool canceled);

    mutable std::vector<Target> targets_;  // drawing order: the last is on top
    mutable bool targetsBuilt_ = false;
    std::vector<Finger> fingers_;

    static inline EventSystem* current_ = nullptr;
};

}  // namespace ph
