#pragma once
// Base of everything a canvas draws: a colour, whether it catches pointer
// raycasts, and a triangle list in its rect transform's local units that is
// rebuilt only when marked dirty (a setter, SetVerticesDirty, a new rect, a
// new pixel scale for texts), then passed through the object's mesh effects.
// A tint multiplies the colour at draw time without a rebuild (selectable
// looks). Owned by its object; main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawApi.h"
#include "engine/ui/UiRect.h"

namespace eng {

class RectTransform;
class Texture;

class Graphic : public Component {
public:
    const Color& GetColor() const { return m_Color; }
    void SetColor(Color c);
    // Alpha only, keeping red, green and blue.
    void SetAlpha(float a);
    const Color& GetTint() const { return m_Tint; }
    void SetTint(Color c) { m_Tint = c; }
    bool IsRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }

    // Asks for a rebuild of the geometry before it is next drawn.
    void SetVerticesDirty() { m_Dirty = true; }
    bool IsVerticesDirty() const { return m_Dirty; }
    // Rebuilds if anything changed; pixelScale is screen pixels per local unit.
    const std::vector<DrawVertex>& UpdateGeometry(float pixelScale);
    // The last built vertices (local units).
    const std::vector<DrawVertex>& GetVertices() const { return m_Vertices; }
    // Times the geometry has been rebuilt (mesh effects run once per rebuild).
    std::uint64_t RebuildCount() const { return m_RebuildCount; }

    RectTransform& GetRectTransform();
    // nullptr: plain white.
    virtual const Texture* GetMainTexture() const { return nullptr; }
    // Whether a pointer at this world (overlay: screen pixel) point hits it.
    virtual bool HitTest(Vec3 worldPoint);

    void OnEnable() override { m_Dirty = true; }
    bool WantsUpdates() const override { return false; }

protected:
    Graphic() = default;
    virtual void PopulateMesh(std::vector<DrawVertex>& out, const UiRect& rect, float pixelScale) = 0;
    // Texts depend on the pixel scale (glyphs are rasterised at screen size).
    virtual bool DependsOnPixelScale() const { return false; }
    // Checked before each draw: a rebuild is due for reasons of the subclass.
    virtual bool WantsRebuild() const { return false; }

    // Two triangles in the order top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    static void AddQuad(std::vector<DrawVertex>& out, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color c);

    template <class T> static void DescribeGraphic(TypeBuilder<T>& t) {
        t.Setting("m_Color", static_cast<Color T::*>(&Graphic::m_Color))
            .Setting("m_RaycastTarget", static_cast<bool T::*>(&Graphic::m_RaycastTarget));
    }

    Color m_Color = Color::White();
    bool m_RaycastTarget = true;

private:
    Color m_Tint = Color::White();
    bool m_Dirty = true;
    bool m_Built = false;
    UiRect m_BuiltRect;
    float m_BuiltScale = 0;
    std::uint64_t m_RebuildCount = 0;
    std::vector<DrawVertex> m_Vertices;
};

} // namespace eng
