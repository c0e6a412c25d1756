#pragma once
// A TrueType/OpenType font read with FreeType. Glyphs are rasterised on
// demand at the pixel size a text needs on screen and packed into one RGBA
// atlas texture (white, coverage in alpha) that texts draw from. When the
// atlas is full it starts over at its size, growing (to 2048) only when one
// frame's glyphs alone fill it; its generation changes and texts rebuild. A replaced atlas lives on until a later frame: batches drawn
// earlier in the same frame still point at it (and at its old glyphs), and
// the renderer reads them after every drawer has run. Shared asset (loaded by resource path from .otf or .ttf);
// main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace eng {

class Texture;
struct AssetSource;

// One rasterised glyph, in pixels at the size it was made for.
struct GlyphInfo {
    float advance = 0;          // pen advance
    int width = 0, height = 0;  // bitmap size; 0: nothing to draw (spaces)
    int bearingX = 0;           // pen to the bitmap's left edge
    int bearingY = 0;           // baseline to the bitmap's top edge (up)
    Vec2 uv0, uv1;              // atlas bottom-left and top-right
};

struct FontLineMetrics {
    float ascender = 0;    // baseline to the top of the tallest glyphs (up, pixels)
    float descender = 0;   // baseline to the bottom (negative)
    float lineHeight = 0;  // baseline to baseline
};

class Font : public Asset {
public:
    ~Font() override;
    // nullptr with a warning naming the file when it cannot be read or parsed.
    static std::shared_ptr<Font> LoadFile(const std::string& file);
    static std::shared_ptr<Font> FromBytes(std::string bytes, const std::string& fileForMessages);
    // The shipped font (Latin and Japanese), "Fonts/Mplus1-Bold"; nullptr with one warning if missing.
    static std::shared_ptr<Font> Default();
    static constexpr const char* DefaultPath = "Fonts/Mplus1-Bold";
    static std::shared_ptr<Asset> LoadAsset(const AssetSource& src);

    // The glyph for a code point at a pixel size, rasterised on first use.
    // Code points the font lacks give its missing-glyph box.
    const GlyphInfo& GetGlyph(char32_t codePoint, int pixelSize);
    bool HasGlyph(char32_t codePoint) const;
    FontLineMetrics GetLineMetrics(int pixelSize);
    float GetKerning(char32_t left, char32_t right, int pixelSize);

    // The atlas; its pixels are current (the renderer uploads what changed).
    const std::shared_ptr<Texture>& GetAtlas() const { return m_Atlas; }
    int GetAtlasSize() const { return m_AtlasSize; }
    // Changes whenever glyphs already handed out may have moved.
    std::uint32_t GetAtlasGeneration() const { return m_Generation; }

    struct Impl;

private:
    Font() = default;
    void SetPixelSize(int px);
    bool Place(int w, int h, int& x, int& y);
    void ResetAtlas(int size);
    void ReleaseRetiredAtlases();

    std::unique_ptr<Impl> m_Impl;
    std::string m_Bytes;   // FreeType reads the face from here
    std::unordered_map<std::uint64_t, GlyphInfo> m_Glyphs;
    std::shared_ptr<Texture> m_Atlas;
    // Atlases replaced in frame m_RetiredFrame, kept until a glyph is asked for in another frame.
    std::vector<std::shared_ptr<Texture>> m_Retired;
    std::int64_t m_RetiredFrame = 0;
    int m_AtlasSize = 0;
    std::uint32_t m_Generation = 1;
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
    int m_CurrentPixelSize = 0;
};

} // namespace eng
