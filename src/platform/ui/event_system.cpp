/*
 * Turns the frame's touches into pointer events. Process lists the raycast targets when there are
 * touches, lets go of fingers that vanished, then hit-tests each touch and passes it to Hover,
 * Press or Release according to its phase. Per-finger state in fingers_ links the frames: what was
 * pressed, what takes the drag and which objects are hovered. The target list is built at most
 * once per Process and is shared with RaycastAt and IsPointerOverUI, which build it on demand.
 */
#include "platform/ui/event_system.h"

#include "platform/input/input.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

#include <algorithm>

namespace ph {
namespace {

// Runs fn on every live component of object that implements Handler.
template <class Handler, class F>
void Deliver(GameObject* object, F&& fn) {
    if (!object) return;
    // The pointers are collected first so that a handler adding components does not disturb the
    // loop. ReceivesEvents is asked just before each call, so an earlier handler can still silence
    // a later component.
    std::vector<Component*> components;
    for (const auto& c : object->components()) components.push_back(c.get());
    for (Component* c : components)
        if (auto* h = dynamic_cast<Handler*>(c); h && Scene::ReceivesEvents(*c)) fn(*h);
}

template <class Handler>
bool Handles(const GameObject& object) {
    for (const auto& c : object.components())
        if (dynamic_cast<Handler*>(c.get()) && Scene::ReceivesEvents(*c)) return true;
    return false;
}

// The nearest object at or above hit that handles the event.
template <class Handler>
GameObject* Bubble(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (Handles<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

bool Contains(const std::vector<Ref<GameObject>>& chain, const GameObject* o) {
    return std::any_of(chain.begin(), chain.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
}

}  // namespace

EventSystem::EventSystem(Scene& /*scene*/) {
    current_ = this;
    // The query captures nothing and reads current_ when called, so it follows whichever system is
    // newest.
    Input::SetPointerOverUIQuery(
        [](int fingerId) { return current_ && current_->IsPointerOverUI(fingerId); });
}

EventSystem::~EventSystem() {
    // An older system going away must not remove the query that a newer one installed.
    if (current_ != this) return;
    current_ = nullptr;
    Input::SetPointerOverUIQuery(nullptr);
}

void EventSystem::BuildTargets() const {
    targetsBuilt_ = true;
    targets_.clear();
    WalkUi(scene(), Canvas::screenSize(), [this](GameObject& o, const UiFrame& frame) {
        for (const auto& c : o.components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->raycastTarget && Scene::ReceivesEvents(*g)) {
                targets_.push_back({o.ref(), frame});
                // Leaves only this object's visit, so an object with several graphics is listed
                // once.
                return;
            }
        }
    });
}

GameObject* EventSystem::RaycastAt(Vec2 screenPoint) const {
    if (!targetsBuilt_) BuildTargets();
    // Targets are in drawing order, so searching from the back finds the topmost one first.
    for (auto it = targets_.rbegin(); it != targets_.rend(); ++it) {
        GameObject* o = it->object.get();
        Vec2 local;
        if (o && ScreenToLocal(it->frame, screenPoint, local) && it->frame.rect.Contains(local)) return o;
    }
    return nullptr;
}

EventSystem::Finger* EventSystem::FindFinger(int id) {
    // The pointer returned points into fingers_, so adding or erasing a finger invalidates it.
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

const EventSystem::Finger* EventSystem::FindFinger(int id) const {
    return const_cast<EventSystem*>(this)->FindFinger(id);
}

void EventSystem::Process() {
    const std::vector<Touch> touches = Input::touches();
    // Walking the whole UI is most of a headless frame: a frame without touches builds the
    // targets only if something asks for them.
    targetsBuilt_ = false;
    if (!touches.empty()) BuildTargets();
    // Fingers that vanished without an end (input reset) let go of what they held.
    for (Finger& f : fingers_) {
        const bool present =
            std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == f.id; });
        // No touch is left to give a position, so the event reuses the press position with no
        // movement. Passing canceled as true sends the up without a click.
        if (!present && !f.released)
            Release(f, nullptr, PointerEvent{f.id, f.pressPosition, Vec2(0.f), f.pressPosition}, true);
    }
    // A released finger stays listed as long as its touch is reported; its released flag is what
    // stops a second Process from releasing it again.
    std::erase_if(fingers_, [&](const Finger& f) {
        return std::none_of(touches.begin(), touches.end(),
                            [&](const Touch& t) { return t.fingerId == f.id; });
    });

    for (const Touch& touch : touches) {
        Finger* f = FindFinger(touch.fingerId);
        // A Began touch we already hold is the same touch seen twice in one frame: it only hovers.
        const bool began = touch.phase == TouchPhase::Began && (!f || f->released);
        if (began) {
            // The same id can begin again while its released record is still here, so the record
            // is reset to drop the old press, drag and hover state.
            if (!f) f = &fingers_.emplace_back();
            *f = Finger{};
            f->id = touch.fingerId;
            f->pressPosition = touch.position;
        } else if (!f) {
            // First seen after its down (no Process that frame): it only hovers.
            f = &fingers_.emplace_back();
            f->id = touch.fingerId;
            f->pressPosition = touch.position;
        }
        const PointerEvent e{touch.fingerId, touch.position, touch.deltaPosition, f->pressPosition};
        GameObject* hit = RaycastAt(touch.position);
        // Set before the release below, so after a lift over the UI IsPointerOverUI stays true
        // until the finger is erased.
        f->over = hit != nullptr;
        switch (touch.phase) {
            case TouchPhase::Began:
                Hover(*f, hit, e);
                if (began) Press(*f, hit, e);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (f->released) break;
                Hover(*f, hit, e);
                // Goes to the object chosen at the press, whatever is under the finger now; a
                // stationary finger sends no drag.
                if (touch.phase == TouchPhase::Moved)
                    if (GameObject* drag = f->drag.get())
                        Deliver<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(e); });
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!f->released) Release(*f, hit, e, touch.phase == TouchPhase::Canceled);
                break;
        }
    }
}

// Compares the old and new chains and notifies only the difference, exits before enters, each from
// child to ancestor. Sliding from A to B under a common parent P sends exit to A and enter to B,
// and nothing to P.
void EventSystem::Hover(Finger& f, GameObject* hit, const PointerEvent& e) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        chain.push_back(t->gameObject().ref());
    const std::vector<Ref<GameObject>> old = std::move(f.hovered);
    f.hovered = chain;
    for (const Ref<GameObject>& r : old)
        if (GameObject* o = r.get(); o && !Contains(chain, o))
            Deliver<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    for (const Ref<GameObject>& r : chain)
        if (GameObject* o = r.get(); o && !Contains(old, o))
            Deliver<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

// The nearest down handler takes the press even if only an ancestor handles clicks; no click
// follows then, because Release compares the click target with the pressed object.
void EventSystem::Press(Finger& f, GameObject* hit, const PointerEvent& e) {
    GameObject* down = Bubble<IPointerDownHandler>(hit);
    Deliver<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // A click-only object still takes the press, so a click can follow.
    GameObject* press = down ? down : Bubble<IPointerClickHandler>(hit);
    f.press = press ? press->ref() : Ref<GameObject>();
    GameObject* drag = Bubble<IDragHandler>(hit);
    f.drag = drag ? drag->ref() : Ref<GameObject>();
}

// Sends up, then click, then the exits. The click target is looked up after the up handlers have
// run, so one that stops the object receiving events also prevents its click. Lifting over a child
// without a click handler still clicks the pressed parent, because the lookup bubbles.
void EventSystem::Release(Finger& f, GameObject* hit, const PointerEvent& e, bool canceled) {
    f.released = true;
    GameObject* press = f.press.get();
    Deliver<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (press && !canceled && Bubble<IPointerClickHandler>(hit) == press)
        Deliver<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    f.press.reset();
    f.drag.reset();
    // A lifted finger is over nothing.
    Hover(f, nullptr, e);
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    const int id = fingerId < 0 ? Input::kMouseFinger : fingerId;
    if (const Finger* f = FindFinger(id)) {
        // Holding counts only until the release, and needs an object that took the press or the
        // drag.
        const bool holding = !f->released && (f->press.get() || f->drag.get());
        return f->over || holding;
    }
    // Not processed yet (a touch fed after Process): answer from the layout we have.
    for (const Touch& t : Input::touches())
        if (t.fingerId == id) return RaycastAt(t.position) != nullptr;
    // Only a negative id gets here with an answer other than false: a mouse with no touch is
    // tested at its current position.
    return fingerId < 0 && RaycastAt(Input::mousePosition()) != nullptr;
}

}  // namespace ph
