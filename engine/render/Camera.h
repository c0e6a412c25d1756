#pragma once
// A camera component: perspective (vertical field of view) or orthographic
// (half-height size) projection from its object's transform, looking along
// +z. Cameras draw in order of depth, each clearing to its background colour
// or depth only, drawing the objects whose layer is in its culling mask.
// Registered while enabled; main thread only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

enum class CameraClear { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

struct Ray {
    Vec3 origin;
    Vec3 direction;   // unit length
};

class Camera : public Component {
    ENG_COMPONENT(Camera)
public:
    static void Describe(TypeBuilder<Camera>& t);
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera", in
    // order of enabling; nullptr if none.
    static Camera* Main();
    // Enabled cameras on active objects, sorted by depth (ties: enabling order).
    static std::vector<Camera*> AllByDepth();

    Mat4 ViewMatrix() const;
    // Projection for the aspect of its viewport on the current screen.
    Mat4 ProjectionMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    float Aspect() const;

    // Screen pixels (origin bottom left) and depth in world units in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // A ray from the camera through a screen pixel (origin bottom left).
    Ray ScreenPointToRay(Vec2 pixel) const;
    Vec3 Forward() const;
    void LookAt(Vec3 target);

    bool IsOrthographic() const { return m_Orthographic; }
    // Whether an object on this layer (0..31) is drawn.
    bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((unsigned(m_CullingMask) >> layer) & 1u); }

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    // Settings (names as in data files).
    bool m_Orthographic = false;
    float m_FieldOfView = 60.0f;        // vertical, degrees
    float m_OrthographicSize = 5.0f;    // half height in world units
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    CameraClear m_ClearFlags = CameraClear::SolidColor;
    Color m_BackgroundColor = Color::Bytes(122, 200, 255);
    float m_Depth = 0.0f;
    int m_CullingMask = -1;             // bit per layer
    bool m_DepthTexture = false;        // keep its pass's depth in a texture (RenderSystem::CameraDepthTexture)
    Vec4 m_Rect{0, 0, 1, 1};            // viewport, normalised x, y, width, height

private:
    std::uint64_t m_EnableOrder = 0;
};

} // namespace eng
