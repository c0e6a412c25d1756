#pragma once
// Components that notice whether the near stage camera (the camera object
// named "StageCamera") drew their object's renderer, and can switch other
// objects with that. Each sits on an object with its own renderer; the flag
// raised while a frame is drawn is read by the next frame's Update, so the
// result lags one frame. TestIsCheckDrawArea tells whether the pointer is over
// its UI element. Scene components; main thread.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"
#include "engine/ui/PointerEvents.h"

namespace game {

// The shared part: listens to the renderer on its own object.
class StageCameraRenderCheck : public eng::Component, public eng::WillRenderListener {
public:
    static constexpr const char* CameraName = "StageCamera";
    void OnWillRenderObject(const eng::Camera& camera) override;
    void OnEnable() override;
    void OnDisable() override;
    bool IsRenderedNow() const { return m_IsRendered; }

protected:
    bool m_IsRendered = false;
    bool m_IsPrevRendered = false;
    // Switches every listed object on or off.
    static void SetAll(const std::vector<eng::Handle<eng::GameObject>>& objs, bool active);

private:
    eng::Handle<eng::Renderer> m_Renderer;
};

class GameCameraIsRenderer : public StageCameraRenderCheck {
    ENG_COMPONENT(GameCameraIsRenderer)
public:
    bool IsRenderer() const { return m_IsPrevRendered; }
    void Update() override;
};

class StageCameraIsRenderer : public StageCameraRenderCheck {
    ENG_COMPONENT(StageCameraIsRenderer)
public:
    void SetObjs(const std::vector<eng::GameObject*>& objs);
    bool IsRender() const { return m_IsPrevRendered; }
    void Update() override;

private:
    bool m_IsUpdate = false;
    std::vector<eng::Handle<eng::GameObject>> m_ObjList;
};

class CameraRendererMeshChange : public StageCameraRenderCheck {
    ENG_COMPONENT(CameraRendererMeshChange)
public:
    CameraRendererMeshChange() { m_IsPrevRendered = true; }
    void SetObjs(const std::vector<eng::GameObject*>& objs);
    bool IsRenderer() const { return m_IsPrevRendered; }
    void Start() override;
    void Update() override;

private:
    std::vector<eng::Handle<eng::GameObject>> m_ObjList;
};

class TestIsCheckDrawArea : public eng::Component, public eng::PointerEnterHandler, public eng::PointerExitHandler {
    ENG_COMPONENT(TestIsCheckDrawArea)
public:
    void OnPointerEnter(const eng::PointerEventData&) override { m_IsDrawArea = true; }
    void OnPointerExit(const eng::PointerEventData&) override { m_IsDrawArea = false; }
    bool IsDrawArea() const { return m_IsDrawArea; }
    bool WantsUpdates() const override { return false; }

private:
    bool m_IsDrawArea = false;
};

} // namespace game
