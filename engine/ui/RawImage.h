#pragma once
// A graphic showing a whole texture through a UV rectangle (x, y, width,
// height in texture units). The rectangle may lie past 0..1: the texture is
// switched to repeat so a scrolled rectangle tiles it (scrolling backgrounds).
// Owned by its object; main thread only.
#include <memory>

#include "engine/ui/Graphic.h"

namespace eng {

class RawImage : public Graphic {
    ENG_COMPONENT(RawImage)
public:
    static void Describe(TypeBuilder<RawImage>& t);

    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture> tex);
    // x, y, width, height.
    const Vec4& GetUVRect() const { return m_UVRect; }
    void SetUVRect(Vec4 r);
    // Moves the UV rectangle by delta (texture units), wrapping its offset into 0..1.
    void ScrollUV(Vec2 delta);

    const Texture* GetMainTexture() const override { return m_Texture.get(); }
    void OnEnable() override;

protected:
    void PopulateMesh(std::vector<DrawVertex>& out, const UiRect& rect, float pixelScale) override;

private:
    void EnsureRepeat();

    std::shared_ptr<Texture> m_Texture;
    Vec4 m_UVRect{0, 0, 1, 1};
};

} // namespace eng
