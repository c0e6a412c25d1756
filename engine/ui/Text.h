#pragma once
// A graphic showing UTF-8 text in its rect with a font (the shipped one when
// none is set): size in local units, colour, nine-way alignment, line
// spacing, wrapping. Glyphs are rasterised at the size they cover on screen,
// so texts stay crisp at any canvas scale. Mesh effects on the same object
// receive six vertices per glyph. Owned by its object; main thread only.
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextGenerator.h"

namespace eng {

class Font;

class Text : public Graphic {
    ENG_COMPONENT(Text)
public:
    static void Describe(TypeBuilder<Text>& t);

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string text);
    const std::shared_ptr<Font>& GetFont() const { return m_Font; }
    void SetFont(std::shared_ptr<Font> font);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    TextAnchor GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float s);
    void SetHorizontalOverflow(HorizontalWrapMode m);
    void SetVerticalOverflow(VerticalWrapMode m);

    // The font drawn with: the set one or the shipped default (may be nullptr).
    Font* ActiveFont() const;
    // Width of the widest line, unwrapped, in local units.
    float GetPreferredWidth() const;
    TextGenerationSettings MakeSettings(float pixelScale) const;

    const Texture* GetMainTexture() const override;

protected:
    void PopulateMesh(std::vector<DrawVertex>& out, const UiRect& rect, float pixelScale) override;
    bool DependsOnPixelScale() const override { return true; }
    bool WantsRebuild() const override;

private:
    std::shared_ptr<Font> m_Font;
    std::string m_Text;
    int m_FontSize = 14;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    float m_LineSpacing = 1.0f;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Overflow;
    std::uint32_t m_BuiltGeneration = 0;
    float m_LastPixelScale = 1.0f;
};

} // namespace eng
