/*
 * Keeps the enabled cameras in one list, in enabling order, and computes each camera's matrices
 * from its transform, lens settings and viewport rectangle. Main and AllByDepth read that list.
 * WorldToScreenPoint and ScreenPointToRay run in opposite directions through the same
 * view-projection and viewport mapping, so a change to one mapping needs the matching change in
 * the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

namespace eng {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> r;
    return r;
}
std::uint64_t g_EnableCounter = 0;
} // namespace

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.Setting("m_Orthographic", &Camera::m_Orthographic)
        .Setting("m_FieldOfView", &Camera::m_FieldOfView)
        .Setting("m_OrthographicSize", &Camera::m_OrthographicSize)
        .Setting("m_NearClip", &Camera::m_NearClip)
        .Setting("m_FarClip", &Camera::m_FarClip)
        .Setting("m_ClearFlags", &Camera::m_ClearFlags)
        .Setting("m_BackgroundColor", &Camera::m_BackgroundColor)
        .Setting("m_Depth", &Camera::m_Depth)
        .Setting("m_CullingMask", &Camera::m_CullingMask)
        .Setting("m_DepthTexture", &Camera::m_DepthTexture)
        .Setting("m_Rect", &Camera::m_Rect);
}

Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() {
    m_EnableOrder = ++g_EnableCounter;
    Registry().push_back(this);
}

void Camera::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::Main() {
    for (Camera* c : Registry())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllByDepth() {
    std::vector<Camera*> out = Registry();
    // The copied list is in enabling order, which a plain std::sort could lose among cameras of
    // equal depth.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->m_Depth < b->m_Depth; });
    return out;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    return Mat4::View(t.GetPosition(), t.GetRotation());
}

float Camera::Aspect() const {
    // A viewport half as high as a 1080 by 2340 screen gives 1080 / 1170, about 0.92. Zero height
    // falls back to 1 instead of dividing by zero.
    float w = float(Screen::Width()) * m_Rect.z, h = float(Screen::Height()) * m_Rect.w;
    return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(Aspect()); }

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Keeps the depth range from being empty: near and far both set to 0 become 0.0001 and 0.0011.
    float n = std::max(1e-4f, m_NearClip), f = std::max(n + 1e-3f, m_FarClip);
    if (m_Orthographic) return Mat4::Ortho(std::max(1e-4f, m_OrthographicSize), aspect, n, f);
    return Mat4::Perspective(Clamp(m_FieldOfView, 1.0f, 179.0f), aspect, n, f);
}

Vec3 Camera::Forward() const { return GetTransform().Forward(); }

void Camera::LookAt(Vec3 target) { GetTransform().LookAt(target); }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec4 c = ViewProjection() * Vec4{world.x, world.y, world.z, 1};
    // Avoids a division by zero. A point behind a perspective camera still gets an x and y, so
    // callers must check for a negative z in the result.
    float w = std::fabs(c.w) > 1e-8f ? c.w : 1e-8f;
    float sw = float(Screen::Width()), sh = float(Screen::Height());
    float x = (c.x / w * 0.5f + 0.5f) * sw * m_Rect.z + m_Rect.x * sw;
    float y = (c.y / w * 0.5f + 0.5f) * sh * m_Rect.w + m_Rect.y * sh;
    return {x, y, Dot(world - GetTransform().GetPosition(), Forward())};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    float sw = float(Screen::Width()), sh = float(Screen::Height());
    // Undoes the viewport mapping: on a full viewport 1080 wide, pixel 810 gives 0.75 * 2 - 1 =
    // 0.5.
    float nx = ((pixel.x - m_Rect.x * sw) / (sw * m_Rect.z)) * 2 - 1;
    float ny = ((pixel.y - m_Rect.y * sh) / (sh * m_Rect.w)) * 2 - 1;
    Mat4 inv = ViewProjection().Inverse();
    // Unprojects the pixel at clip depths -1 and 1. The ray starts at the first of these points,
    // not at the camera's position.
    Vec3 a = inv.MultiplyPoint({nx, ny, -1}), b = inv.MultiplyPoint({nx, ny, 1});
    return {a, (b - a).Normalized()};
}

} // namespace eng
