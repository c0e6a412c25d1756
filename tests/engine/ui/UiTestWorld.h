#pragma once
// A headless world with a screen-space canvas for UI tests, and a helper to
// add laid-out UI objects under it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace test {

struct UiTestWorld {
    eng::World world;
    eng::GameObject* canvasObj = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::CanvasScaler* scaler = nullptr;

    explicit UiTestWorld(int w = 1080, int h = 1920) {
        eng::Screen::Set(w, h);
        canvasObj = &eng::GameObject::Create("Canvas");
        canvas = &canvasObj->AddComponent<eng::Canvas>();
        scaler = &canvasObj->AddComponent<eng::CanvasScaler>();
    }

    // A UI object with a rect transform placed as given.
    static eng::GameObject& Add(const char* name, eng::GameObject& parent, eng::Vec2 anchorMin, eng::Vec2 anchorMax,
                                eng::Vec2 pivot, eng::Vec2 pos, eng::Vec2 size) {
        eng::GameObject& g = eng::GameObject::Create(name, &parent.GetTransform());
        eng::RectTransform::Of(g).SetLayout(anchorMin, anchorMax, pivot, {pos.x, pos.y, 0}, size);
        return g;
    }
    eng::GameObject& Add(const char* name, eng::Vec2 anchorMin, eng::Vec2 anchorMax, eng::Vec2 pivot, eng::Vec2 pos,
                         eng::Vec2 size) {
        return Add(name, *canvasObj, anchorMin, anchorMax, pivot, pos, size);
    }
    // A centred object of this size at this anchored position.
    eng::GameObject& AddBox(const char* name, eng::GameObject& parent, eng::Vec2 pos, eng::Vec2 size) {
        return Add(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    }

    // The object's laid-out rect in screen pixels: min x, min y, max x, max y.
    static eng::Vec4 ScreenRect(eng::GameObject& g) {
        const eng::UiRect& r = eng::RectTransform::Of(g).GetRect();
        eng::Vec3 a = g.GetTransform().TransformPoint({r.XMin(), r.YMin(), 0});
        eng::Vec3 b = g.GetTransform().TransformPoint({r.XMax(), r.YMax(), 0});
        return {a.x, a.y, b.x, b.y};
    }
};

} // namespace test
