/*
 * Gives the menu screens look-ups that log a miss and carry on. FirstText and TextByRule pass a
 * null object through as a null result without logging, so calls can be nested and a miss further
 * up is not reported again here. SetActive, IsActive and SetText accept an empty handle or null
 * text, so callers need no checks of their own.
 */
#include "game/menus/MenuScreen.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/app/AppCommon.h"
#include "game/app/ZeltSys.h"
#include "game/save/SaveDataManager.h"

namespace game {

void MenuScreen::Report(std::string_view screen, const std::string& what) {
    eng::Log::Error(screen, ": ", what);
}

void MenuScreen::SetDebugTitle(const std::string& title) {
    if (eng::GameObject* go = ZeltSys::m_goZeltSysDebugTitle.Get())
        if (auto* t = go->GetComponent<eng::Text>()) t->SetText(title);
}

eng::GameObject* MenuScreen::Find(std::string_view screen, std::string_view name) {
    eng::GameObject* go = eng::GameObject::Find(name);
    if (!go) Report(screen, "no active object \"" + std::string(name) + "\" in the loaded scenes");
    return go;
}

eng::Text* MenuScreen::FirstText(std::string_view screen, eng::GameObject* go) {
    if (!go) return nullptr;
    eng::Text* t = go->GetComponentInChildren<eng::Text>(true);
    if (!t) Report(screen, go->GetPath() + " holds no text");
    return t;
}

eng::Text* MenuScreen::TextByRule(std::string_view screen, eng::GameObject* go) {
    if (!go) return nullptr;
    // "Text_" may stand anywhere in the name, not just at its start.
    if (go->GetName().find("Text_") != std::string::npos) return Get<eng::Text>(screen, go);
    return Get<eng::Text>(screen, eng::GameObject::ChildAt(screen, go, "Text"));
}

void MenuScreen::SetActive(const eng::Handle<eng::GameObject>& go, bool active) {
    if (eng::GameObject* g = go.Get()) g->SetActive(active);
}

bool MenuScreen::IsActive(const eng::Handle<eng::GameObject>& go) {
    const eng::GameObject* g = go.Get();
    return g && g->ActiveSelf();
}

void MenuScreen::SetText(eng::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

bool MenuScreen::SaveProgress() {
    // The working copy must go into the record first, or Save would write the file without this
    // screen's changes.
    AppCommon::SaveGameData();
    return SaveDataManager::Save();   // the shell's save listener writes the "save" event
}

bool MenuScreen::IsSlotSettled(AppCommon::LoadSceneNo no) {
    AppCommon* common = ZeltSys::GetAppCommon();
    // Without the common object no slot can be asked about, so true ends the wait instead of
    // holding the screen up.
    if (!common) return true;
    return common->GetRootCanvasSlot(no) || (!common->IsSlotLoading(no) && common->IsSlotLoadFailed(no));
}

} // namespace game
