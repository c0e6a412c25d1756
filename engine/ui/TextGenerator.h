#pragma once
// Lays out UTF-8 text in a rect with a font: lines split at '\n' and, when
// wrapping, at spaces or between Japanese characters; alignment in nine
// anchors; line spacing as a multiple of the font's line height. The line
// width used for alignment is the sum of pen advances, spaces included, so a
// right-aligned number padded with leading spaces keeps its last digit on the
// right edge. Output: six vertices per visible glyph (top-left, top-right,
// bottom-right, bottom-right, bottom-left, top-left) in the rect's units.
// Stateless; main thread (the font's atlas is shared).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawApi.h"
#include "engine/ui/UiRect.h"

namespace eng {

class Font;

enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextGenerationSettings {
    int fontSize = 14;                 // in local units
    float pixelScale = 1.0f;           // screen pixels per local unit (glyphs are rasterised at fontSize x this)
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    Color color = Color::White();
};

class TextGenerator {
public:
    // Code points; malformed bytes become U+FFFD.
    static std::u32string DecodeUtf8(std::string_view s);
    static void Generate(Font& font, std::string_view text, const TextGenerationSettings& settings, const UiRect& rect,
                         std::vector<DrawVertex>& out);
    // The widest line without wrapping, in local units.
    static float PreferredWidth(Font& font, std::string_view text, const TextGenerationSettings& settings);
    // Height of the laid-out block in rect (wrapping as settings say), in local units.
    static float PreferredHeight(Font& font, std::string_view text, const TextGenerationSettings& settings,
                                 const UiRect& rect);
};

} // namespace eng
