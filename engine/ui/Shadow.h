#pragma once
// A mesh effect drawing a copy of its graphic's geometry behind it, moved by
// a distance (local units) in the effect colour; with m_UseGraphicAlpha the
// copy's alpha follows each vertex's, so fading the text fades its shadow.
// With m_Outline the copy is drawn eight times around the graphic (the
// distance's size each way, diagonals included): an outline that holds on
// pale and dark backdrops alike. Owned by its object; main thread only.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMeshEffect.h"

namespace eng {

class Shadow : public Component, public UiMeshEffect {
    ENG_COMPONENT(Shadow)
public:
    static void Describe(TypeBuilder<Shadow>& t);

    const Color& GetEffectColor() const { return m_EffectColor; }
    void SetEffectColor(Color c);
    Vec2 GetEffectDistance() const { return m_EffectDistance; }
    void SetEffectDistance(Vec2 d);
    bool IsOutline() const { return m_Outline; }
    void SetOutline(bool on);

    void ModifyMesh(std::vector<DrawVertex>& vertices) override;
    void OnEnable() override { MarkGraphicDirty(); }
    void OnDisable() override { MarkGraphicDirty(); }
    bool WantsUpdates() const override { return false; }

private:
    void MarkGraphicDirty();

    Color m_EffectColor{0, 0, 0, 0.5f};
    Vec2 m_EffectDistance{1, -1};
    bool m_UseGraphicAlpha = true;
    bool m_Outline = false;
};

} // namespace eng
