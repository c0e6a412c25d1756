#pragma once
// Turns pointers (touches, and the mouse as one finger) into pointer events
// on UI objects: each frame every pointer is raycast against the graphics of
// the screen-space canvases, top-most first (highest sorting order, then the
// last drawn), skipping graphics that are not raycast targets. A press sends
// enter then down; moving while pressed sends exit/enter as the pointer
// leaves and re-enters and drag to the pressed object; a release sends up,
// then click only when released over the object that took the press, then
// exit. A press that begins inside a shielded rect (ShieldPresses) takes
// nothing: no down, click or drag. Owned by the UI system (or a test); main
// thread, input step.
#include <map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiRect.h"

namespace eng {

class GameObject;
class Graphic;

class EventSystem {
public:
    // The top-most raycast target under a screen point (pixels, origin bottom
    // left), or nullptr. Lays the canvases out first when asked.
    static Graphic* Raycast(Vec2 screenPoint, bool updateLayout = true);
    // Every raycast target under the point, top-most first.
    static std::vector<Graphic*> RaycastAll(Vec2 screenPoint, bool updateLayout = true);

    // One pointer's state this frame. Call once per pointer per frame, after
    // Canvas::UpdateAll (or use ProcessPointers).
    void UpdatePointer(int pointerId, Vec2 position, bool pressed, bool canceled = false);
    struct PointerInput {
        int id = 0;
        Vec2 position;
        bool pressed = false;
        bool canceled = false;   // released without a click (the system took the touch)
    };
    // Lays the canvases out, feeds every pointer, and releases the pressed
    // pointers that are missing from the list (a finger lifted between frames).
    void ProcessPointers(const std::vector<PointerInput>& pointers);
    // Releases every pointer where it is (focus lost, scene change).
    void ReleaseAll();

    // Until the unscaled clock (Time::UnscaledNow) reaches `until`, presses
    // that begin inside screenRect (pixels, origin bottom left) go to nothing:
    // a tap aimed at something that has just gone must not land beneath it.
    // The pointer still counts as over the UI. See TapShield.
    void ShieldPresses(const UiRect& screenRect, double until);

    // Whether this pointer is over a raycast target (game code ignoring taps on the UI).
    bool IsPointerOverUi(int pointerId) const;
    const PointerEventData* GetPointer(int pointerId) const;

private:
    struct Pointer {
        PointerEventData data;
        bool pressed = false;
        std::vector<Handle<GameObject>> hovered;   // the entered path, hit object first
        Handle<GameObject> dragTarget;
    };
    void Press(Pointer& p);
    void Release(Pointer& p);
    void SetHovered(Pointer& p, GameObject* target);
    bool IsShielded(Vec2 position);

    struct Shield {
        UiRect rect;
        double until = 0;
    };
    std::map<int, Pointer> m_Pointers;
    std::vector<Shield> m_Shields;
};

} // namespace eng
