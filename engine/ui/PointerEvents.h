#pragma once
// Pointer events delivered by the event system to the components of UI
// objects. A component takes an event by also deriving from its handler
// interface: `class Foo : public eng::Component, public eng::PointerClickHandler`.
// Down, up, click and drag go to the nearest object from the hit graphic up
// its parents that has a component taking that event; enter and exit go to
// every object on the path that the pointer entered or left. Called on the
// main thread in the input step of the frame.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace eng {

class GameObject;

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;          // screen pixels, origin bottom left
    Vec2 pressPosition;     // where the press began
    Vec2 delta;             // movement since the last frame
    Handle<GameObject> hit;             // the top-most graphic's object under the pointer now
    Handle<GameObject> pointerPress;    // the object that took the press (down or click)
    Handle<GameObject> pointerEnter;    // the object the pointer is over
    bool eligibleForClick = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Pressed and released over the same object.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& e) = 0;
};
// Each frame the pressed pointer moves, to the object that took the press's drag.
class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

} // namespace eng
