#pragma once
// The rainbow of a grade text: a tiling rainbow that fades in over a time
// and then scrolls diagonally without end, until the component is disabled.
// It sits on a raw image of the rainbow texture, placed in the scene as the
// first child of a grade text; started by SetInfo. Under a text it fills the
// text's letters (GameRainbowGlyphs on the text: the raw image drawn over the
// text would hide it behind a slab of rainbow); elsewhere the raw image shows
// it. Main thread, Update.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/UiMeshEffect.h"

namespace eng {
class RawImage;
class Text;
}

namespace game {

// Colours a text's letters with the rainbow texture's bands (hue round once
// along u + v) over the text's rect as a raw image of texture rect m_Rect
// would show them, blended over the letters' own colour by m_Alpha. Only the
// letters: copies an outline or shadow added in another colour keep theirs.
class GameRainbowGlyphs : public eng::Component, public eng::UiMeshEffect {
    ENG_COMPONENT(GameRainbowGlyphs)
public:
    void Set(eng::Vec4 rect, float alpha);
    void ModifyMesh(std::vector<eng::DrawVertex>& vertices) override;
    // The rainbow texture's colour at texture point (u, v), as its generator paints it.
    static eng::Color BandColor(float u, float v);
    void OnEnable() override { MarkTextDirty(); }
    void OnDisable() override { MarkTextDirty(); }
    bool WantsUpdates() const override { return false; }

    eng::Vec4 m_Rect{0, 0, 2, 1};
    float m_Alpha = 0;

private:
    void MarkTextDirty();
};

class GameRainbowCtrl : public eng::Component {
    ENG_COMPONENT(GameRainbowCtrl)
public:
    static constexpr float ScrollSpeed = 3;   // texture widths per second, on x and y

    static void Describe(eng::TypeBuilder<GameRainbowCtrl>& t);

    // Fade in over time seconds (0 or less: at once), then scroll.
    void SetInfo(float time);
    void SetProcEnd();

    void Start() override;
    void Update() override;
    void OnDisable() override { SetProcEnd(); }

    bool m_IsUpdate = false;
    bool m_IsAlphaSet = false;
    eng::Handle<eng::RawImage> m_MyImage;
    eng::Handle<GameRainbowGlyphs> m_Glyphs;   // on the parent text, when there is one
    float m_Timer = 0;
    float m_AlphaMaxTime = 0;
    eng::Vec4 m_SetRect{0, 0, 0, 0};   // x, y, width, height

private:
    // Shows the fade and scroll: in the parent text's letters, or on the raw image.
    void Show(float alpha);
};

} // namespace game
