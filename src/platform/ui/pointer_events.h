#pragma once
// Pointer events that the event system delivers to UI components. A component takes part by also
// deriving from the handler interfaces it wants, e.g. a press-and-hold state:
//
//   class HoldState : public Component, public IPointerDownHandler, public IPointerUpHandler,
//                     public IPointerExitHandler { ... };
//
// Delivery follows the hierarchy: the topmost raycast target under the finger is found, then the
// nearest object at or above it that has a live component with the handler gets the event, on every
// such component of that object. Enter and exit go to each object of the hovered chain (the hit object
// and its ancestors) that the finger arrives in or leaves.

#include "platform/scene/math.h"

namespace ph {

class GameObject;

struct PointerEvent {
    int fingerId = -1;
    Vec2 position{0.f};       // screen pixels, bottom-left origin
    Vec2 delta{0.f};          // movement since the previous frame, pixels
    Vec2 pressPosition{0.f};  // where the finger went down
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};

// Sent to the object that received the down, wherever the finger is lifted.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

// Down and up on the same object (the finger may have left and come back in between).
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& e) = 0;
};

// The finger slid off the object, or was lifted (a lifted touch is over nothing).
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEvent& e) = 0;
};

// Every frame the pressing finger moves, to the object that took the drag at the down.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& e) = 0;
};

}  // namespace ph
