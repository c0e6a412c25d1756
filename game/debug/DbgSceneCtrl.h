#pragma once
// What the two debug scenes share: the scene-controller phases with fades of
// 0.01 s, the start-up (history out of its debug mode, the system root, the
// blue background) and the way out (history in its debug mode, the next scene
// pushed and loaded, and, unless the game is to run its normal flow, every
// later scene change leading back to the debug menu). A base, not a component
// type of its own; on a root object of its scene; per-frame update.
#include <string>

#include "game/app/ZeltSceneCtrl.h"

namespace game {

class DbgSceneCtrl : public ZeltSceneCtrl {
public:
    enum class MenuPhase { None = 0, Start, FadeInSet, FadeInWait, Update, FadeOutSet, FadeOutWait, End };
    static constexpr float FadeTime = 0.01f;

    MenuPhase m_MenuPhase = MenuPhase::None;

    void Start() override;
    void Update() override;

    // Writes the working copy to the save file (the pair every save point uses).
    static void SaveGame();

protected:
    // The screen's name for the start log line.
    virtual const std::string& GetMenuName() const = 0;
    // Called once the system root is there, before the first phase (finds objects).
    virtual void OnStarted() {}
    // In Update: a choice has been made (and it can be carried out).
    virtual bool IsChosen() = 0;
    // In End, after PostZeltSys: leave the scene.
    virtual void LeaveScene() = 0;
    // Pushes sceneName on the history and loads it with the history in its
    // debug mode; backToDebugMenu: the scene change after it returns here.
    // The fade is lifted as the next scene arrives.
    static void LoadFromDebug(const std::string& sceneName, bool backToDebugMenu);

private:
    eng::Routine StartProc();
};

} // namespace game
