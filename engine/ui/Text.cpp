/*
 * Holds the text settings and has TextGenerator turn them into glyph vertices. The setters skip
 * equal values and otherwise mark the vertices dirty. PopulateMesh notes the font atlas generation
 * its mesh was built against, and WantsRebuild compares that with the current one, since glyphs
 * may have moved in the atlas after the mesh was made.
 */
#include "engine/ui/Text.h"

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace eng {

void Text::Describe(TypeBuilder<Text>& t) {
    DescribeGraphic(t);
    t.Setting("m_Font", &Text::m_Font)
        .Setting("m_Text", &Text::m_Text)
        .Setting("m_FontSize", &Text::m_FontSize)
        .Setting("m_Alignment", &Text::m_Alignment)
        .Setting("m_LineSpacing", &Text::m_LineSpacing)
        .Setting("m_HorizontalOverflow", &Text::m_HorizontalOverflow)
        .Setting("m_VerticalOverflow", &Text::m_VerticalOverflow);
}

void Text::SetText(std::string text) {
    if (text == m_Text) return;
    m_Text = std::move(text);
    SetVerticesDirty();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font == m_Font) return;
    m_Font = std::move(font);
    SetVerticesDirty();
}

void Text::SetFontSize(int size) {
    if (size == m_FontSize) return;
    m_FontSize = size;
    SetVerticesDirty();
}

void Text::SetAlignment(TextAnchor a) {
    if (a == m_Alignment) return;
    m_Alignment = a;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float s) {
    if (s == m_LineSpacing) return;
    m_LineSpacing = s;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    if (m == m_HorizontalOverflow) return;
    m_HorizontalOverflow = m;
    SetVerticesDirty();
}

void Text::SetVerticalOverflow(VerticalWrapMode m) {
    if (m == m_VerticalOverflow) return;
    m_VerticalOverflow = m;
    SetVerticesDirty();
}

// The result is borrowed from the shared pointer that owns the font. It can be null, so the
// callers here check it before use.
Font* Text::ActiveFont() const { return m_Font ? m_Font.get() : Font::Default().get(); }

TextGenerationSettings Text::MakeSettings(float pixelScale) const {
    TextGenerationSettings s;
    s.fontSize = m_FontSize;
    s.pixelScale = pixelScale;
    s.alignment = m_Alignment;
    s.lineSpacing = m_LineSpacing;
    s.horizontalOverflow = m_HorizontalOverflow;
    s.verticalOverflow = m_VerticalOverflow;
    s.color = m_Color;
    return s;
}

float Text::GetPreferredWidth() const {
    Font* f = ActiveFont();
    // Measures at the scale of the last mesh build, to match what is drawn; before the first build
    // that scale is 1. Without a font the width is 0.
    return f ? TextGenerator::PreferredWidth(*f, m_Text, MakeSettings(m_LastPixelScale)) : 0.0f;
}

const Texture* Text::GetMainTexture() const {
    Font* f = ActiveFont();
    return f ? f->GetAtlas().get() : nullptr;
}

bool Text::WantsRebuild() const {
    Font* f = ActiveFont();
    return f && f->GetAtlasGeneration() != m_BuiltGeneration;
}

void Text::PopulateMesh(std::vector<DrawVertex>& out, const UiRect& rect, float pixelScale) {
    // Kept for GetPreferredWidth, which gets no scale of its own.
    m_LastPixelScale = pixelScale;
    Font* f = ActiveFont();
    if (!f) return;
    // A glyph that does not fit restarts the atlas and moves the glyphs placed
    // before it; one more pass lays the text out on the fresh atlas.
    for (int pass = 0; pass < 2; ++pass) {
        // Removes the first pass's vertices, whose texture coordinates refer to the atlas before
        // its restart.
        out.clear();
        std::uint32_t gen = f->GetAtlasGeneration();
        TextGenerator::Generate(*f, m_Text, MakeSettings(pixelScale), rect, out);
        // Read again after Generate, which may itself restart the atlas. Going from 7 to 8 means
        // vertices made early in the pass are stale and calls for the second pass; equal numbers
        // end the loop. Storing the earlier number would make WantsRebuild ask for another build
        // at once.
        m_BuiltGeneration = f->GetAtlasGeneration();
        if (m_BuiltGeneration == gen) break;
    }
}

} // namespace eng
