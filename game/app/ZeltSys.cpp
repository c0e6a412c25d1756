/*
 * Builds the two objects that outlive scene changes, the system root and the UI layer loaded from
 * a template, and keeps a stack of scene names for moving forward and back. ZeltSysStart has to
 * run first, since it fills the static handles the other methods read. A scene's screen canvas is
 * then moved under the persistent layer, and must be given back before the next scene loads. The
 * methods test the handles before use, so a layer that failed to load does not stop the game.
 */
#include "game/app/ZeltSys.h"

#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/app/AppCommon.h"
#include "game/app/TransitionSys.h"
#include "game/app/ZeltFade.h"
#include "game/save/SaveDataManager.h"

namespace game {
namespace {

// The path is relative to the UI layer, as in "BgCanvas/BgBlue". A missing layer gives null
// without a log line, since ZeltSysStart reports a failed load itself.
eng::GameObject* UiChild(const std::string& path) {
    eng::GameObject* ui = ZeltSys::m_goZeltSysUI.Get();
    if (!ui) return nullptr;
    eng::Transform* t = ui->GetTransform().Find(path);
    if (!t) {
        eng::Log::Error("ZeltSys: the UI layer \"", ZeltSys::ZeltSysUIResourcePathName, "\" has no \"", path, "\"");
        return nullptr;
    }
    return &t->GetGameObject();
}

// The audio manager is a device service registered by its own folder; a root
// without it still runs the shell, silently.
void AddAudioManager(eng::GameObject& root) {
    if (const eng::ComponentType* audio = eng::ComponentType::Find("ZeltSimpleAudio")) {
        root.AddComponent(*audio);
        return;
    }
    eng::Log::Warn("ZeltSys: no audio manager type \"ZeltSimpleAudio\" is registered; the root runs without sound");
}

} // namespace

float ZeltSys::CameraFitFactor(int w, int h) {
    if (w <= 0 || h <= 0) return 1.0f;
    // Compares the screen's height over width with 16/9. At 1080x1920 the factor is 1; at
    // 1080x2400 it is 1 / (2.222 / 1.778) = 0.8. Without the casts, h / w would truncate to an
    // integer.
    return 1.0f / ((float(h) / float(w)) / (DefaultScreenHeight / DefaultScreenWidth));
}

void ZeltSys::ZeltSysStart() {
    // The size is scaled in place, so each call must meet a camera that has not been scaled yet; a
    // second call on the same one would apply the factor twice.
    if (eng::Camera* cam = eng::Camera::Main())
        cam->m_OrthographicSize *= CameraFitFactor(eng::Screen::Width(), eng::Screen::Height());

    if (!m_goZeltSys) {
        eng::GameObject& root = eng::GameObject::Create(ZeltSysName);
        root.AddComponent<ZeltSys>();
        root.AddComponent<ZeltFade>();
        AddAudioManager(root);
        root.AddComponent<SaveDataManager>();
        root.AddComponent<TransitionSys>();
        m_AppCommon = &root.AddComponent<AppCommon>();
        m_goZeltSys = &root;
        eng::GameObject::DontDestroyOnLoad(root);
    }
    // Checked apart from the root, so a call after a failed template load tries only the layer
    // again.
    if (!m_goZeltSysUI) {
        std::shared_ptr<eng::Template> ui = eng::LoadTemplate(ZeltSysUIResourcePathName);
        eng::GameObject* copy = ui ? ui->Instantiate() : nullptr;
        if (!copy) {
            eng::Log::Error("ZeltSys: the UI layer \"", ZeltSysUIResourcePathName,
                            "\" cannot be loaded; no fades, transitions or screen canvas");
        } else {
            copy->SetName(ZeltSysUIResourceName);
            eng::GameObject::DontDestroyOnLoad(*copy);
            // Set before the lookups below: UiChild searches under this handle and would return
            // null for all of them.
            m_goZeltSysUI = copy;
            m_goZeltSysAppParentCanvas = UiChild(AppParentCanvasName);
            m_goZeltSysDebugTitle = UiChild(DebugTitleName);
            if (m_goZeltSysDebugTitle) m_goZeltSysDebugTitle->SetActive(false);
            m_goZeltSysDebugFPS = UiChild(DebugFPSName);
            if (m_goZeltSysDebugFPS) m_goZeltSysDebugFPS->SetActive(false);
            m_goZeltSysDebugBgBlue = UiChild(DebugBlueBgName);
        }
    }
    SetDebugBlueBg(false);
}

AppCommon* ZeltSys::GetAppCommon() { return m_AppCommon.Get(); }

void ZeltSys::FillParent(eng::GameObject& canvas) {
    canvas.GetTransform().SetLocalScale({1, 1, 1});
    // A canvas under another canvas is laid out by its rectangle: give it one if the scene did not.
    auto* rt = canvas.GetComponent<eng::RectTransform>();
    if (!rt) rt = &canvas.AddComponent<eng::RectTransform>();
    rt->SetAnchoredPosition(eng::Vec3{0, 0, 0});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
}

void ZeltSys::SetAppCanvasParent() {
    eng::GameObject* canvas = eng::GameObject::Find(AppCanvasName);
    eng::GameObject* parent = m_goZeltSysAppParentCanvas.Get();
    if (!canvas || !parent) {
        eng::Log::Warn("ZeltSys: SetAppCanvasParent found ", canvas ? "no UI layer" : "no active \"AppCanvas\"");
        return;
    }
    canvas->GetTransform().SetParent(&parent->GetTransform(), false);
    FillParent(*canvas);
    if (auto* c = canvas->GetComponent<eng::Canvas>()) {
        c->SetOverrideSorting(true);
        c->SetSortingOrder(2);
    }
    m_goZeltSysAppCanvas = canvas;
}

void ZeltSys::ResetAppCanvasParent() {
    eng::GameObject* canvas = m_goZeltSysAppCanvas.Get();
    m_goZeltSysAppCanvas = nullptr;
    if (!canvas) return;
    // Under the persistent layer the canvas would outlive its scene. Detaching it and moving it to
    // the active scene lets it go when that scene is unloaded.
    canvas->GetTransform().SetParent(nullptr, false);
    if (eng::Scene* active = eng::World::Current().GetActiveScene()) eng::GameObject::MoveToScene(*canvas, *active);
}

void ZeltSys::SetDebugBlueBg(bool flag) {
    if (eng::GameObject* bg = m_goZeltSysDebugBgBlue.Get()) bg->SetActive(flag);
}

eng::GameObject* ZeltSys::GetGoZeltSysFadeCanvas() { return UiChild("FadeCanvas"); }
eng::GameObject* ZeltSys::GetGoTransitionCanvas() { return UiChild("TransitionCanvas"); }

void ZeltSys::SetNextSceneName(const std::string& sceneName) {
    // The debug menu goes to the bottom so that the first scene has something to go back to:
    // pushing "A" on an empty history gives DbgMainMenu, A.
    if (m_SceneNameList.empty()) m_SceneNameList.push_back(DebugMainMenuName);
    m_SceneNameList.push_back(sceneName);
}

void ZeltSys::LoadSceneNamed(const std::string& name) {
    if (!eng::SceneManager::Exists(name)) {
        eng::Log::Error("ZeltSys: no scene named \"", name, "\"; staying in this scene");
        return;
    }
    eng::SceneManager::LoadScene(name);
}

// Loads the top of the history without popping it, so the entry stays as the current scene and
// LoadPrevScene can later step down from it.
void ZeltSys::LoadNextScene() {
    if (m_SceneNameList.empty() && !m_IsFromDbgMainMenu) {
        eng::Log::Error("ZeltSys: LoadNextScene with an empty scene history; nothing to load");
        return;
    }
    std::string name = m_SceneNameList.empty() ? std::string() : m_SceneNameList.back();
    // The debug-menu flag beats the history: whatever was pushed is dropped and the menu loads.
    // The flag itself stays set.
    if (m_IsFromDbgMainMenu) {
        ClearSceneList();
        name = DebugMainMenuName;
    }
    if (name.empty()) return;
    eng::Log::Info(name, "へ遷移");
    LoadSceneNamed(name);
}

void ZeltSys::LoadPrevScene() {
    std::string name;
    // The top entry is the current scene, so going back needs two: from DbgMainMenu, A, B it drops
    // B and loads A. With fewer, and the flag off, nothing happens.
    if (m_SceneNameList.size() >= 2) {
        m_SceneNameList.pop_back();
        name = m_SceneNameList.back();
    }
    if (m_IsFromDbgMainMenu) {
        ClearSceneList();
        name = DebugMainMenuName;
    }
    if (name.empty()) return;
    eng::Log::Info(name, "へ戻る");
    LoadSceneNamed(name);
}

void ZeltSys::ClearSceneList() {
    while (!m_SceneNameList.empty()) m_SceneNameList.pop_back();
}

// The history starts empty when the root is made, not at its first start-flush:
// a name pushed in between (by the scene that made the root) is kept.
void ZeltSys::Awake() { m_SceneNameList.clear(); }

void ZeltSys::Start() {
    eng::Time::SetTargetFrameRate(60);
    eng::Log::Info("*** ZeltSys Start");
}

} // namespace game
