#pragma once
// A graphic showing a sprite (or plain colour without one): simple, nine-
// sliced (borders keep their size, the centre stretches), or filled by an
// amount horizontally, vertically or radially around its centre (clockwise or
// not, starting from the bottom, right, top or left). Tiled draws as sliced,
// and the 90 and 180 degree radial fills as the full circle. Owned by its
// object; main thread only.
#include <memory>

#include "engine/ui/Graphic.h"

namespace eng {

class Sprite;

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial360: Bottom 0, Right 1, Top 2, Left 3.
enum class FillOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
    ENG_COMPONENT(Image)
public:
    static void Describe(TypeBuilder<Image>& t);

    const std::shared_ptr<Sprite>& GetSprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Sprite> s);
    // Shown instead of the sprite while set (pressed looks); nullptr clears.
    const std::shared_ptr<Sprite>& GetOverrideSprite() const { return m_OverrideSprite; }
    void SetOverrideSprite(std::shared_ptr<Sprite> s);
    const Sprite* ActiveSprite() const { return m_OverrideSprite ? m_OverrideSprite.get() : m_Sprite.get(); }

    ImageType GetImageType() const { return m_Type; }
    void SetImageType(ImageType t);
    FillMethod GetFillMethod() const { return m_FillMethod; }
    void SetFillMethod(FillMethod m);
    float GetFillAmount() const { return m_FillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool GetFillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool cw);
    int GetFillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int origin);
    void SetPreserveAspect(bool on);
    void SetFillCenter(bool on);

    const Texture* GetMainTexture() const override;

protected:
    void PopulateMesh(std::vector<DrawVertex>& out, const UiRect& rect, float pixelScale) override;

private:
    void AddSimple(std::vector<DrawVertex>& out, UiRect r, Vec2 uv0, Vec2 uv1) const;
    void AddSliced(std::vector<DrawVertex>& out, const UiRect& r) const;
    void AddLinearFill(std::vector<DrawVertex>& out, UiRect r, Vec2 uv0, Vec2 uv1) const;
    void AddRadialFill(std::vector<DrawVertex>& out, const UiRect& r, Vec2 uv0, Vec2 uv1) const;
    UiRect AspectRect(const UiRect& r) const;

    std::shared_ptr<Sprite> m_Sprite;
    std::shared_ptr<Sprite> m_OverrideSprite;
    ImageType m_Type = ImageType::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int m_FillOrigin = 0;
    float m_PixelsPerUnitMultiplier = 1.0f;
};

} // namespace eng
