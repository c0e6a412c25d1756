/*
 * Keeps a state for each pointer id and turns changes in position and press into handler calls.
 * ProcessPointers refreshes the layout once, then UpdatePointer raycasts each pointer and compares
 * it with the stored state to pick between Press, Release, a drag and a plain hover change. Press
 * fixes the objects that later receive up, click and drag, and Release clears them. Objects are
 * held as handles between frames because handlers may destroy them.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/ComponentCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace eng {

namespace {

template <class H> bool Takes(const GameObject& g) {
    for (const auto& c : g.Components())
        if (!c->IsDestroyMarked() && c->IsActiveAndEnabled() && ComponentCast<H>(c.get())) return true;
    return false;
}

// The hit object or the nearest parent with a component taking H.
template <class H> GameObject* FindTaker(GameObject* g) {
    for (; g; g = g->GetParent())
        if (Takes<H>(*g)) return g;
    return nullptr;
}

// Calls fn on every component of g taking H; handlers may add, remove or destroy.
template <class H, class Fn> void Send(GameObject& g, Fn fn) {
    // The handles are gathered before the first call, so a handler that changes the component list
    // cannot break the loop. Each is resolved again just before its turn: a component destroyed or
    // disabled by an earlier handler is skipped, and one added meanwhile is not called.
    std::vector<Handle<Component>> comps;
    for (const auto& c : g.Components()) comps.emplace_back(c.get());
    for (auto& h : comps) {
        Component* c = h.Get();
        if (!c || c->IsDestroyMarked() || !c->IsActiveAndEnabled()) continue;
        if (H* taker = ComponentCast<H>(c)) fn(*taker);
    }
}

} // namespace

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 point, bool updateLayout) {
    if (updateLayout) Canvas::UpdateAll();
    std::vector<Graphic*> hits;
    Vec3 world{point.x, point.y, 0};
    for (Canvas* c : Canvas::DrawUnitsTopFirst(true)) {
        const auto& list = c->GetDrawList();
        // The draw list runs back to front, so walking it in reverse meets the top-most graphic
        // first.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->HitTest(world)) hits.push_back(*it);
    }
    return hits;
}

Graphic* EventSystem::Raycast(Vec2 point, bool updateLayout) {
    if (updateLayout) Canvas::UpdateAll();
    Vec3 world{point.x, point.y, 0};
    for (Canvas* c : Canvas::DrawUnitsTopFirst(true)) {
        const auto& list = c->GetDrawList();
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->HitTest(world)) return *it;
    }
    return nullptr;
}

void EventSystem::ProcessPointers(const std::vector<PointerInput>& pointers) {
    if (pointers.empty() && m_Pointers.empty()) return;   // nothing to raycast or release
    Canvas::UpdateHitTested();
    std::set<int> seen;
    for (const PointerInput& in : pointers) {
        seen.insert(in.id);
        UpdatePointer(in.id, in.position, in.pressed, in.canceled);
    }
    for (auto it = m_Pointers.begin(); it != m_Pointers.end();) {
        // What is left after the loop above is pointers with state but no input this frame. Their
        // hit is still the one from their last update, so a finger that vanishes over the object
        // it pressed still clicks it.
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Pointer& p = it->second;
        if (p.pressed) Release(p);
        SetHovered(p, nullptr);
        it = m_Pointers.erase(it);
    }
}

void EventSystem::ReleaseAll() {
    for (auto& [id, p] : m_Pointers) {
        if (p.pressed) Release(p);
        SetHovered(p, nullptr);
    }
    m_Pointers.clear();
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
    auto it = m_Pointers.find(pointerId);
    return it != m_Pointers.end() && it->second.data.hit.IsValid();
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = m_Pointers.find(pointerId);
    return it == m_Pointers.end() ? nullptr : &it->second.data;
}

void EventSystem::UpdatePointer(int pointerId, Vec2 position, bool pressed, bool canceled) {
    auto [it, isNew] = m_Pointers.try_emplace(pointerId);
    Pointer& p = it->second;
    p.data.pointerId = pointerId;
    // A new pointer has no earlier position to measure from. A known one moving from (100, 200) to
    // (104, 200) gets (4, 0).
    p.data.delta = isNew ? Vec2{} : position - p.data.position;
    p.data.position = position;
    Graphic* g = Raycast(position, false);
    p.data.hit = g ? &g->GetGameObject() : nullptr;

    if (pressed && !p.pressed) {
        p.data.delta = {};
        p.data.pressPosition = position;
        // Hover is updated before the press so that enter reaches the objects ahead of down.
        SetHovered(p, p.data.hit.Get());
        Press(p);
    } else if (pressed) {
        SetHovered(p, p.data.hit.Get());
        // Drag goes to the object chosen at the press, even when the pointer has since left it,
        // and a frame without movement sends none.
        if (GameObject* d = p.dragTarget.Get(); d && !(p.data.delta == Vec2{}))
            Send<PointerDragHandler>(*d, [&](PointerDragHandler& h) { h.OnDrag(p.data); });
    } else if (p.pressed) {
        if (canceled) p.data.eligibleForClick = false;
        Release(p);
        SetHovered(p, nullptr);   // a lifted finger is over nothing
    } else {
        SetHovered(p, p.data.hit.Get());   // a hovering mouse
    }
}

void EventSystem::ShieldPresses(const UiRect& screenRect, double until) { m_Shields.push_back({screenRect, until}); }

bool EventSystem::IsShielded(Vec2 position) {
    if (m_Shields.empty()) return false;
    const double now = Time::UnscaledNow();
    // Expired shields are dropped here, on the next press, rather than by a timer. One whose end
    // equals the current time no longer counts.
    std::erase_if(m_Shields, [now](const Shield& s) { return now >= s.until; });
    return std::any_of(m_Shields.begin(), m_Shields.end(), [&](const Shield& s) { return s.rect.Contains(position); });
}

void EventSystem::Press(Pointer& p) {
    // Only the local hit is emptied. With null, both targets below come out null, while data.hit
    // stays set and IsPointerOverUi still answers true.
    GameObject* hit = IsShielded(p.data.position) ? nullptr : p.data.hit.Get();
    p.pressed = true;
    p.data.eligibleForClick = true;
    GameObject* target = FindTaker<PointerDownHandler>(hit);
    // With no taker for down, the nearest taker for click becomes the press target, so Release has
    // something to compare with.
    if (!target) target = FindTaker<PointerClickHandler>(hit);
    p.data.pointerPress = target;
    p.dragTarget = FindTaker<PointerDragHandler>(hit);
    if (target && Takes<PointerDownHandler>(*target))
        Send<PointerDownHandler>(*target, [&](PointerDownHandler& h) { h.OnPointerDown(p.data); });
}

void EventSystem::Release(Pointer& p) {
    GameObject* press = p.data.pointerPress.Get();
    if (press) Send<PointerUpHandler>(*press, [&](PointerUpHandler& h) { h.OnPointerUp(p.data); });
    // The click taker is looked up again from the present hit. Sliding between two children of one
    // button still clicks it, and so does leaving and coming back before the release.
    GameObject* clickTarget = FindTaker<PointerClickHandler>(p.data.hit.Get());
    if (press && press == clickTarget && p.data.eligibleForClick)
        Send<PointerClickHandler>(*press, [&](PointerClickHandler& h) { h.OnPointerClick(p.data); });
    // The press state is cleared only after the handlers have run, so they can still read
    // pointerPress from the data.
    p.pressed = false;
    p.data.eligibleForClick = false;
    p.data.pointerPress.Reset();
    p.dragTarget.Reset();
}

void EventSystem::SetHovered(Pointer& p, GameObject* target) {
    // A null target equals pointerEnter both when nothing was entered and when the entered object
    // has been destroyed. In the second case hovered is not empty, and the surviving parents still
    // need their exit.
    if (target == p.data.pointerEnter.Get() && (target || p.hovered.empty())) return;
    std::vector<GameObject*> path;
    for (GameObject* g = target; g; g = g->GetParent()) path.push_back(g);
    auto inNew = [&](GameObject* g) { return std::find(path.begin(), path.end(), g) != path.end(); };
    std::vector<GameObject*> old;
    for (auto& h : p.hovered)
        if (GameObject* g = h.Get()) old.push_back(g);
    auto inOld = [&](GameObject* g) { return std::find(old.begin(), old.end(), g) != old.end(); };

    p.data.pointerEnter = target;
    // Only the difference between the two paths is told. Moving from one button to its sibling in
    // the same panel sends exit to the first and enter to the second, and the panel, being in both
    // paths, gets neither.
    for (GameObject* g : old)
        if (!inNew(g)) Send<PointerExitHandler>(*g, [&](PointerExitHandler& h) { h.OnPointerExit(p.data); });
    for (GameObject* g : path)
        if (!inOld(g)) Send<PointerEnterHandler>(*g, [&](PointerEnterHandler& h) { h.OnPointerEnter(p.data); });
    p.hovered.clear();
    for (GameObject* g : path) p.hovered.emplace_back(g);
}

} // namespace eng
