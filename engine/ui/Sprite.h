#pragma once
// A region of a texture drawn by UI images, with optional nine-slice borders
// (left, bottom, right, top, in pixels) so panels and buttons stretch without
// stretching their corners. Loaded by resource path from "<path>.sprite.json"
// ({"texture": path, "rect": [x, y, w, h], "border": [l, b, r, t],
// "pixelsPerUnit": n}, all optional but the texture, which defaults to the
// same path) or from a plain "<path>.png". Shared asset; main thread only.
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace eng {

class Texture;
struct AssetSource;

class Sprite : public Asset {
public:
    // A sprite over the whole texture or a pixel rect of it (origin bottom left).
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec4 border = {});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, UiRect pixelRect, Vec4 border = {},
                                          float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    // Size of the sprite in pixels.
    Vec2 GetSize() const { return m_Rect.Size(); }
    const UiRect& GetPixelRect() const { return m_Rect; }
    // Left, bottom, right, top in pixels; zero: not sliced.
    const Vec4& GetBorder() const { return m_Border; }
    bool HasBorder() const { return m_Border.x > 0 || m_Border.y > 0 || m_Border.z > 0 || m_Border.w > 0; }
    float GetPixelsPerUnit() const { return m_PixelsPerUnit; }
    // Texture coordinates of a point given in the sprite's own pixels.
    Vec2 PixelToUv(Vec2 p) const;

    // Resource loaders (registered by RegisterUiComponents).
    static std::shared_ptr<Asset> LoadFromJson(const AssetSource& src);
    static std::shared_ptr<Asset> LoadFromPng(const AssetSource& src);

private:
    std::shared_ptr<Texture> m_Texture;
    UiRect m_Rect;
    Vec4 m_Border{};
    float m_PixelsPerUnit = 100.0f;
    float m_TextureWidth = 1, m_TextureHeight = 1;
};

} // namespace eng
