/*
 * Decodes UTF-8 into code points, breaks them into lines measured in pixels, then either appends
 * glyph quads or reports the size of the block. Generate, PreferredWidth and PreferredHeight share
 * PixelSize and BreakLines, so measuring and drawing agree on glyph size and on where lines break.
 * Widths and pens stay in pixels while a line is built and are divided by pixelScale at the end to
 * reach the rect's units. A change to the line step, the wrap test or the scale fallback has to be
 * made in both Generate and PreferredHeight.
 */
#include "engine/ui/TextGenerator.h"

#include <cmath>

#include "engine/ui/Font.h"

namespace eng {

namespace {

// The width is the sum of advances and kerning over exactly this text, so spaces trimmed at a wrap
// do not count towards alignment.
struct Line {
    std::u32string text;
    float width = 0;   // pixels
};

// From U+2E80 upwards lie the CJK radicals, kana and ideographs, which are written without spaces;
// a line may break on either side of one.
bool IsWideBreakable(char32_t c) { return c >= 0x2E80; }

// Rounds to a whole size, so 14 at scale 1.1 is drawn at 15 rather than 15.4. The floor of 1 keeps
// tiny scales from asking the font for size 0.
int PixelSize(const TextGenerationSettings& s) {
    float px = std::round(float(s.fontSize) * s.pixelScale);
    return px < 1 ? 1 : int(px);
}

// A prev of 0 marks the start of a line, where there is no pair to kern.
float Advance(Font& font, char32_t prev, char32_t c, int px) {
    float a = font.GetGlyph(c, px).advance;
    if (prev) a += font.GetKerning(prev, c, px);
    return a;
}

float LineWidth(Font& font, const std::u32string& s, int px) {
    float w = 0;
    char32_t prev = 0;
    for (char32_t c : s) {
        w += Advance(font, prev, c, px);
        prev = c;
    }
    return w;
}

// Splits into lines; wraps at maxWidth pixels when maxWidth > 0.
std::vector<Line> BreakLines(Font& font, const std::u32string& text, int px, float maxWidth) {
    std::vector<Line> lines;
    std::u32string hard;
    // Lays out one newline-free stretch of text. Without a limit it becomes one line; otherwise
    // each pass of the loop cuts one line off the front.
    auto flushHard = [&](const std::u32string& h) {
        if (maxWidth <= 0) {
            lines.push_back({h, LineWidth(font, h, px)});
            return;
        }
        std::size_t start = 0;
        while (true) {
            float w = 0;
            char32_t prev = 0;
            std::size_t breakAt = std::u32string::npos;   // first index of the next line
            std::size_t i = start;
            for (; i < h.size(); ++i) {
                char32_t c = h[i];
                float a = Advance(font, prev, c, px);
                // The i > start test puts at least one character on each line, so the loop
                // advances even when a glyph is wider than the limit. Spaces never overflow; they
                // hang past the edge and are trimmed below. The 0.01 absorbs float error when the
                // text fits exactly.
                if (w + a > maxWidth + 0.01f && i > start && c != U' ') {
                    // With no break point since start, a long word is cut just before the
                    // character that did not fit.
                    if (breakAt == std::u32string::npos || breakAt <= start) breakAt = i;
                    break;
                }
                w += a;
                prev = c;
                // With room for four equal characters, "ab cd" records 3 at the space and
                // overflows at 'd', giving "ab" and "cd".
                if (c == U' ') breakAt = i + 1;
                else if (IsWideBreakable(c) || (i + 1 < h.size() && IsWideBreakable(h[i + 1]))) breakAt = i + 1;
            }
            // The remainder fits and keeps its trailing spaces. An empty stretch also ends here as
            // an empty line, so blank lines keep their height.
            if (i >= h.size()) {
                std::u32string rest = h.substr(start);
                lines.push_back({rest, LineWidth(font, rest, px)});
                return;
            }
            std::u32string part = h.substr(start, breakAt - start);
            while (!part.empty() && part.back() == U' ') part.pop_back();   // the space the line broke at
            lines.push_back({part, LineWidth(font, part, px)});
            start = breakAt;
            while (start < h.size() && h[start] == U' ') ++start;
            if (start >= h.size()) return;
        }
    };
    for (char32_t c : text) {
        // Dropping '\r' makes "\r\n" count as one line break.
        if (c == U'\r') continue;
        if (c == U'\n') {
            flushHard(hard);
            hard.clear();
        } else {
            hard.push_back(c);
        }
    }
    // The text after the last newline, even if empty: "a\n" gives two lines. The result therefore
    // has at least one line, which PreferredHeight relies on when it subtracts one.
    flushHard(hard);
    return lines;
}

// Rounds a local coordinate to a whole screen pixel: 10.3 at scale 2 is 20.6 pixels, becomes 21
// and returns as 10.5.
float Snap(float units, float scale) { return std::round(units * scale) / scale; }

} // namespace

// A bad sequence yields one U+FFFD and skips a single byte, so decoding picks up again at the next
// valid lead byte.
std::u32string TextGenerator::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or an impossible lead.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + std::size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
            cp = (cp << 6) | (cb & 0x3F);
        }
        // The smallest code point that needs each length. Anything lower is an overlong form, such
        // as C0 80 for zero, and is rejected along with surrogates and values above U+10FFFF.
        static const char32_t MinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < MinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(len);
    }
    return out;
}

// Appends to out without clearing it. Kerning and advances are added as in LineWidth, so the pen
// ends at the width used for alignment.
void TextGenerator::Generate(Font& font, std::string_view text, const TextGenerationSettings& s, const UiRect& rect,
                             std::vector<DrawVertex>& out) {
    if (text.empty()) return;
    const int px = PixelSize(s);
    const float scale = s.pixelScale > 0 ? s.pixelScale : 1.0f;
    const float inv = 1.0f / scale;
    // A rect with no width turns wrapping off instead of putting one character on each line.
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && rect.width > 0;
    std::vector<Line> lines = BreakLines(font, DecodeUtf8(text), px, wrap ? rect.width * scale : 0.0f);

    FontLineMetrics m = font.GetLineMetrics(px);
    float ascender = m.ascender * inv, descender = m.descender * inv;
    float lineStep = m.lineHeight * s.lineSpacing * inv;
    float glyphsHeight = ascender - descender;
    // Keeps whole lines only. With height 50, glyph height 20 and step 24, 1 + floor(30 / 24)
    // leaves two lines; if the first does not fit, nothing is drawn.
    if (s.verticalOverflow == VerticalWrapMode::Truncate) {
        std::size_t fit = 0;
        if (rect.height + 0.01f >= glyphsHeight)
            fit = 1 + std::size_t(std::floor((rect.height + 0.01f - glyphsHeight) / (lineStep > 0 ? lineStep : 1)));
        if (lines.size() > fit) lines.resize(fit);
    }
    if (lines.empty()) return;
    float blockHeight = glyphsHeight + float(lines.size() - 1) * lineStep;

    // The anchors are numbered row by row, so MiddleRight (5) gives row 1, column 2.
    int row = int(s.alignment) / 3, col = int(s.alignment) % 3;
    float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + blockHeight * 0.5f : rect.YMin() + blockHeight;

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        float width = line.width * inv;
        float x0 = col == 0 ? rect.XMin() : col == 1 ? rect.Center().x - width * 0.5f : rect.XMax() - width;
        x0 = Snap(x0, scale);
        // Y points up, so each further line is one step lower. Snapping happens per line; glyphs
        // then sit at pixel offsets from that origin.
        float baseline = Snap(top - ascender - float(li) * lineStep, scale);
        float pen = 0;   // pixels
        char32_t prev = 0;
        for (char32_t c : line.text) {
            if (prev) pen += font.GetKerning(prev, c, px);
            GlyphInfo g = font.GetGlyph(c, px);   // a copy: a later glyph may reset the atlas
            // Glyphs without a bitmap, such as spaces, emit no quad but still move the pen.
            if (g.width > 0 && g.height > 0) {
                Vec2 mn{x0 + (pen + float(g.bearingX)) * inv, baseline + float(g.bearingY - g.height) * inv};
                Vec2 mx{mn.x + float(g.width) * inv, baseline + float(g.bearingY) * inv};
                DrawVertex tl{{mn.x, mx.y, 0}, {g.uv0.x, g.uv1.y}, s.color};
                DrawVertex tr{{mx.x, mx.y, 0}, {g.uv1.x, g.uv1.y}, s.color};
                DrawVertex br{{mx.x, mn.y, 0}, {g.uv1.x, g.uv0.y}, s.color};
                DrawVertex bl{{mn.x, mn.y, 0}, {g.uv0.x, g.uv0.y}, s.color};
                out.insert(out.end(), {tl, tr, br, br, bl, tl});
            }
            pen += g.advance;
            prev = c;
        }
    }
}

float TextGenerator::PreferredWidth(Font& font, std::string_view text, const TextGenerationSettings& s) {
    const int px = PixelSize(s);
    float widest = 0;
    for (const Line& l : BreakLines(font, DecodeUtf8(text), px, 0)) widest = std::max(widest, l.width);
    return widest / (s.pixelScale > 0 ? s.pixelScale : 1.0f);
}

// Uses the same wrap limit and height formula as Generate but ignores vertical truncation, so the
// result can exceed the rect's height.
float TextGenerator::PreferredHeight(Font& font, std::string_view text, const TextGenerationSettings& s,
                                     const UiRect& rect) {
    if (text.empty()) return 0;
    const int px = PixelSize(s);
    const float inv = 1.0f / (s.pixelScale > 0 ? s.pixelScale : 1.0f);
    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && rect.width > 0;
    std::size_t n = BreakLines(font, DecodeUtf8(text), px, wrap ? rect.width / inv : 0.0f).size();
    FontLineMetrics m = font.GetLineMetrics(px);
    return (m.ascender - m.descender) * inv + float(n - 1) * m.lineHeight * s.lineSpacing * inv;
}

} // namespace eng
