#pragma once
// A soft round shadow on the ground under its object: a dark radial blob at
// the object's x and z on the plane y = m_GroundHeight, shrinking and fading
// as the object rises. Drawn in the camera pass just after opaque geometry.
// Main thread only.
#include "engine/core/Component.h"
#include "engine/render/DrawApi.h"

namespace eng {

class BlobShadow : public Component, public CameraDrawable {
    ENG_COMPONENT(BlobShadow)
public:
    static void Describe(TypeBuilder<BlobShadow>& t);
    ~BlobShadow() override;

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    int DrawLayer() const override;
    int RenderQueue() const override { return 2500; }   // first of the blended queue
    Vec3 SortPosition() const override;
    void Draw(DrawContext& ctx) override;

    float m_Radius = 0.6f;          // at ground contact
    float m_Opacity = 0.45f;
    float m_GroundHeight = 0.0f;    // world y of the ground plane
    float m_FadeHeight = 4.0f;      // height above ground at which it is gone
    Vec2 m_Offset{0, 0};            // world x, z shift (a low sun)

private:
};

} // namespace eng
