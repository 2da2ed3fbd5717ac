/*
 * Keeps the process's input in one State object and turns raw events into per-frame phases and
 * edges. BeginFrame ages what the last frame showed, the feeding calls then change slots and
 * buttons, and the getters read the result. Touches are held twice: slots carry the bookkeeping,
 * and Mirror copies their public part into the list the game reads, so a change to a slot must be
 * followed by Mirror. A release that arrives in the frame of its press is held back until the next
 * BeginFrame.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ph {
namespace {

struct Slot {
    Touch touch;
    Vec2 framePosition{0.f};               // where the touch was when the frame began
    std::optional<TouchPhase> pendingEnd;  // lifted in its Began frame: ends next frame
};

struct ButtonState {
    bool held = false, down = false, up = false, releasePending = false;

    // Repeated presses are harmless, since down is set only when the button was not held. A press
    // after a pending release cancels it, so press, release, press within one frame reads as one
    // unbroken hold.
    void Set(bool press) {
        if (press) {
            if (!held) down = true;
            held = true;
            releasePending = false;
        } else if (held) {
            // Released in the frame it was pressed: keep it held for this frame so it is seen.
            if (down)
                releasePending = true;
            else
                held = false, up = true;
        }
    }
    // Edges are cleared first, so an up set here lasts the coming frame. Pressed and released in
    // frame 1: held and down show in frame 1, up alone in frame 2, nothing in frame 3.
    void Age() {
        down = up = false;
        if (releasePending) held = false, up = true, releasePending = false;
    }
};

struct State {
    std::vector<Slot> slots;
    std::vector<Touch> touches;  // mirror of slots for touches()
    std::array<ButtonState, size_t(Key::Count)> keys{};
    std::array<ButtonState, size_t(MouseButton::Count)> mouse{};
    std::array<Vec2, size_t(AxisSource::Count)> axes{};
    Vec2 pointer{0.f};
    std::function<bool(int)> overUI;
    bool focusLost = false;
};

State& S() {
    static State state;
    return state;
}

void Mirror() {
    State& s = S();
    s.touches.clear();
    for (const Slot& slot : s.slots) s.touches.push_back(slot.touch);
}

Slot* FindSlot(int fingerId) {
    for (Slot& slot : S().slots)
        if (slot.touch.fingerId == fingerId) return &slot;
    return nullptr;
}

bool IsEnded(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// Began is kept, so a touch that moves in its first frame is still seen as new. The delta runs
// from the frame's start, so moves add up: x going 10, 14, 17 gives 7, not 3.
void MoveTo(Slot& slot, Vec2 position) {
    if (position != slot.touch.position && slot.touch.phase != TouchPhase::Began)
        slot.touch.phase = TouchPhase::Moved;
    slot.touch.position = position;
    slot.touch.deltaPosition = position - slot.framePosition;
}

// The first end wins: unknown fingers and touches already ended or waiting to end are ignored. A
// cancel brings no position, so the touch and the pointer stay where they were.
void End(int fingerId, std::optional<Vec2> position, TouchPhase phase) {
    Slot* slot = FindSlot(fingerId);
    if (!slot || IsEnded(slot->touch.phase) || slot->pendingEnd) return;
    if (position) {
        slot->touch.position = *position;
        slot->touch.deltaPosition = *position - slot->framePosition;
        S().pointer = *position;
    }
    if (slot->touch.phase == TouchPhase::Began)
        slot->pendingEnd = phase;
    else
        slot->touch.phase = phase;
    Mirror();
}

bool Held(Key key) { return S().keys[size_t(key)].held; }

float KeyAxis(Key plus1, Key plus2, Key plus3, Key minus1, Key minus2, Key minus3) {
    const bool plus = Held(plus1) || Held(plus2) || Held(plus3);
    const bool minus = Held(minus1) || Held(minus2) || Held(minus3);
    // Keys on one side count once and opposite sides cancel: D with Right gives 1, D with A gives
    // 0.
    return float(plus) - float(minus);
}

}  // namespace

void Input::BeginFrame() {
    State& s = S();
    // Ended touches must go before the loop turns pending ends into Ended; the other way round, a
    // short tap would vanish before the game saw its end.
    std::erase_if(s.slots, [](const Slot& slot) { return IsEnded(slot.touch.phase); });
    for (Slot& slot : s.slots) {
        Touch& t = slot.touch;
        t.phase = slot.pendingEnd ? *slot.pendingEnd : TouchPhase::Stationary;
        slot.pendingEnd.reset();
        t.deltaPosition = Vec2(0.f);
        slot.framePosition = t.position;
    }
    for (ButtonState& key : s.keys) key.Age();
    for (ButtonState& button : s.mouse) button.Age();
    s.focusLost = false;
    Mirror();
}

bool Input::focusLost() { return S().focusLost; }

void Input::NotifyFocusLost() { S().focusLost = true; }

void Input::Reset() {
    // The query lives in the State being wiped, so it is taken out first and put back afterwards.
    auto query = std::move(S().overUI);
    S() = State{};
    S().overUI = std::move(query);
}

int Input::touchCount() { return int(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= int(touches.size())) return Touch{};
    return touches[size_t(index)];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

float Input::GetAxis(std::string_view name) {
    int component;
    if (name == "Horizontal")
        component = 0;
    else if (name == "Vertical")
        component = 1;
    else
        return 0.f;
    float sum = component == 0
                    ? KeyAxis(Key::D, Key::Right, Key::PadDpadRight, Key::A, Key::Left, Key::PadDpadLeft)
                    : KeyAxis(Key::W, Key::Up, Key::PadDpadUp, Key::S, Key::Down, Key::PadDpadDown);
    for (const Vec2& source : S().axes) sum += source[component];
    // Clamping comes after the sum, so sources can offset each other: A held with a stick at 0.5
    // gives -0.5, while D with the same stick gives 1.5, cut to 1.
    return std::clamp(sum, -1.f, 1.f);
}

Vec2 Input::mousePosition() { return S().pointer; }
bool Input::GetMouseButton(MouseButton button) { return S().mouse[size_t(button)].held; }
bool Input::GetMouseButtonDown(MouseButton button) { return S().mouse[size_t(button)].down; }
bool Input::GetMouseButtonUp(MouseButton button) { return S().mouse[size_t(button)].up; }

// Count is the array's size, so using it as an index would read past the end.
bool Input::GetKey(Key key) { return key != Key::Count && S().keys[size_t(key)].held; }
bool Input::GetKeyDown(Key key) { return key != Key::Count && S().keys[size_t(key)].down; }
bool Input::GetKeyUp(Key key) { return key != Key::Count && S().keys[size_t(key)].up; }

bool Input::IsPointerOverUI(int fingerId) {
    const auto& query = S().overUI;
    return query ? query(fingerId) : false;
}

void Input::SetPointerOverUIQuery(std::function<bool(int fingerId)> query) { S().overUI = std::move(query); }

void Input::TouchDown(int fingerId, Vec2 position) {
    S().pointer = position;
    if (Slot* slot = FindSlot(fingerId)) {
        if (!IsEnded(slot->touch.phase) && !slot->pendingEnd) {
            MoveTo(*slot, position);  // a repeated down is just a move
            Mirror();
            return;
        }
        // Lifted and pressed again within one frame: the new press wins.
        std::erase_if(S().slots, [&](const Slot& s) { return s.touch.fingerId == fingerId; });
    }
    // A finger pressed again goes to the back, keeping the list in press order; the end of its
    // earlier press is not reported.
    Slot slot;
    slot.touch = Touch{fingerId, TouchPhase::Began, position, Vec2(0.f)};
    slot.framePosition = position;
    S().slots.push_back(slot);
    Mirror();
}

void Input::TouchMove(int fingerId, Vec2 position) {
    Slot* slot = FindSlot(fingerId);
    if (!slot || IsEnded(slot->touch.phase) || slot->pendingEnd) return;
    S().pointer = position;
    MoveTo(*slot, position);
    Mirror();
}

void Input::TouchUp(int fingerId, Vec2 position) { End(fingerId, position, TouchPhase::Ended); }
void Input::TouchCancel(int fingerId) { End(fingerId, std::nullopt, TouchPhase::Canceled); }

void Input::SetPointerPosition(Vec2 position) { S().pointer = position; }

void Input::SetMouseButton(MouseButton button, bool down) {
    if (button != MouseButton::Count) S().mouse[size_t(button)].Set(down);
}

void Input::SetKey(Key key, bool down) {
    // None has an array element but is never set, so it reads as not held.
    if (key != Key::None && key != Key::Count) S().keys[size_t(key)].Set(down);
}

void Input::SetAxes(AxisSource source, Vec2 value) {
    if (source == AxisSource::Count) return;
    // NaN from a broken source must not reach the player's physics.
    auto clean = [](float v) { return v == v ? std::clamp(v, -1.f, 1.f) : 0.f; };
    // Each component is cleaned on its own: (NaN, 3) is stored as (0, 1).
    S().axes[size_t(source)] = Vec2(clean(value.x), clean(value.y));
}

Vec2 Input::axes(AxisSource source) {
    return source == AxisSource::Count ? Vec2(0.f) : S().axes[size_t(source)];
}

}  // namespace ph
