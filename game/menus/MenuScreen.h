#pragma once
// What the menu screens share: the debug title, the look-ups of the objects a screen's scene must hold (a missing one is
// reported with the screen and the name, and the screen carries on without
// it), showing and hiding through handles that may be empty, and the save
// point (working copy into the record, then the file written).
// Static; main thread.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "game/app/AppCommon.h"

namespace eng {
class Text;
class Image;
class Button;
} // namespace eng

namespace game {

class MenuScreen {
public:
    // The system root's debug title text.
    static void SetDebugTitle(const std::string& title);

    // An active object of that name in the loaded scenes; reported when missing.
    static eng::GameObject* Find(std::string_view screen, std::string_view name);
    // The object at a path below a parent: eng::GameObject::ChildAt(screen, parent, path).
    // The first text on the object or below it (inactive ones included); reported when there is none.
    static eng::Text* FirstText(std::string_view screen, eng::GameObject* go);
    // The object's own text when its name holds "Text_", else its child "Text"'s.
    static eng::Text* TextByRule(std::string_view screen, eng::GameObject* go);
    template <class T> static T* Get(std::string_view screen, eng::GameObject* go) {
        if (!go) return nullptr;
        T* c = go->GetComponent<T>();
        if (!c) Report(screen, go->GetPath() + " has no " + T::StaticType().Name());
        return c;
    }

    // SetActive through a handle that may be empty; IsActive is false for an empty one.
    static void SetActive(const eng::Handle<eng::GameObject>& go, bool active);
    static bool IsActive(const eng::Handle<eng::GameObject>& go);
    static void SetText(eng::Text* text, const std::string& value);

    // The slot is filled, or its load failed (nothing under way): a screen waiting for it can stop waiting.
    static bool IsSlotSettled(AppCommon::LoadSceneNo no);

    // SaveGameData, then the file. Returns whether the file was written.
    static bool SaveProgress();

    static void Report(std::string_view screen, const std::string& what);
};

} // namespace game
