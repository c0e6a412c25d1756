/*
 * Loads outline fonts through FreeType and draws glyphs on demand into one atlas texture shared by
 * all pixel sizes. GetGlyph answers from m_Glyphs or renders the glyph, finds room with Place and
 * uploads it. When there is no room, ResetAtlas swaps in an empty texture, forgets the cached
 * glyphs and raises m_Generation. The pixel size is state on the face, so metrics, kerning and
 * rendering each go through SetPixelSize first.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {
constexpr int FirstAtlasSize = 1024;
constexpr int LargestAtlasSize = 2048;
constexpr int Padding = 2;   // empty pixels around each glyph so filtering never bleeds

// FreeType's library, shared by every face and freed with the last one.
std::shared_ptr<FT_LibraryRec_> Library() {
    // The weak pointer does not keep the library alive; each Impl holds a share. Once the last is
    // gone, the next load starts FreeType afresh.
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto lib = shared.lock()) return lib;
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) return nullptr;
    std::shared_ptr<FT_LibraryRec_> lib(raw, [](FT_Library l) { FT_Done_FreeType(l); });
    shared = lib;
    return lib;
}
} // namespace

struct Font::Impl {
    std::shared_ptr<FT_LibraryRec_> library;
    FT_Face face = nullptr;
    // The destructor body runs before the members are destroyed, so the face is released while its
    // library still exists.
    ~Impl() {
        if (face) FT_Done_Face(face);
    }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadFile(const std::string& file) {
    std::string bytes;
    if (!Resources::ReadFile(file, bytes)) {
        Log::Warn("font \"", file, "\" cannot be read");
        return nullptr;
    }
    return FromBytes(std::move(bytes), file);
}

std::shared_ptr<Font> Font::FromBytes(std::string bytes, const std::string& file) {
    std::shared_ptr<Font> font(new Font());
    // FreeType reads a memory face in place and does not copy it, so the bytes must sit in the
    // font before the face is opened and stay there unchanged as long as it lives.
    font->m_Bytes = std::move(bytes);
    font->m_Impl = std::make_unique<Impl>();
    font->m_Impl->library = Library();
    if (!font->m_Impl->library) {
        Log::Warn("font \"", file, "\": FreeType failed to start");
        return nullptr;
    }
    if (FT_New_Memory_Face(font->m_Impl->library.get(), reinterpret_cast<const FT_Byte*>(font->m_Bytes.data()),
                           FT_Long(font->m_Bytes.size()), 0, &font->m_Impl->face) != 0) {
        font->m_Impl->face = nullptr;
        Log::Warn("font \"", file, "\" is not a font FreeType can read");
        return nullptr;
    }
    if (!FT_IS_SCALABLE(font->m_Impl->face)) {
        Log::Warn("font \"", file, "\" has no outlines (bitmap fonts are not supported)");
        return nullptr;
    }
    FT_Select_Charmap(font->m_Impl->face, FT_ENCODING_UNICODE);
    font->ResetAtlas(FirstAtlasSize);
    return font;
}

std::shared_ptr<Asset> Font::LoadAsset(const AssetSource& src) {
    auto f = FromBytes(src.bytes, src.file);
    return f;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    // Remembers a failed attempt, so later calls return null without searching and warning again.
    static bool tried = false;
    if (font || tried) return font;
    tried = true;
    std::string file = Resources::FindFile(DefaultPath, ".otf");
    if (file.empty()) {
        Log::Warn("the default font \"", DefaultPath, ".otf\" is missing from the asset folders; texts stay empty");
        return nullptr;
    }
    font = LoadFile(file);
    if (font) font->SetPath(DefaultPath);
    return font;
}

void Font::SetPixelSize(int px) {
    if (px == m_CurrentPixelSize) return;
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(m_Impl->face, 0, FT_UInt(px));
    m_CurrentPixelSize = px;
}

bool Font::HasGlyph(char32_t cp) const { return FT_Get_Char_Index(m_Impl->face, FT_ULong(cp)) != 0; }

FontLineMetrics Font::GetLineMetrics(int px) {
    px = std::max(1, px);
    SetPixelSize(px);
    const FT_Size_Metrics& m = m_Impl->face->size->metrics;
    FontLineMetrics out;
    // FreeType gives these in 1/64 pixel, so 1216 means 19 pixels. The descender is normally
    // negative, which is why subtracting it below yields the full height.
    out.ascender = float(m.ascender) / 64.0f;
    out.descender = float(m.descender) / 64.0f;
    out.lineHeight = float(m.height) / 64.0f;
    if (out.lineHeight <= 0) out.lineHeight = out.ascender - out.descender;
    return out;
}

float Font::GetKerning(char32_t left, char32_t right, int px) {
    if (!FT_HAS_KERNING(m_Impl->face)) return 0;
    SetPixelSize(std::max(1, px));
    FT_Vector k{};
    FT_UInt a = FT_Get_Char_Index(m_Impl->face, FT_ULong(left)), b = FT_Get_Char_Index(m_Impl->face, FT_ULong(right));
    if (FT_Get_Kerning(m_Impl->face, a, b, FT_KERNING_DEFAULT, &k) != 0) return 0;
    return float(k.x) / 64.0f;
}

void Font::ResetAtlas(int size) {
    ReleaseRetiredAtlases();
    if (m_Atlas) {
        // The old texture is kept until the frame count has moved on, so pointers to it taken
        // earlier in this frame stay valid.
        m_Retired.push_back(std::move(m_Atlas));
        m_RetiredFrame = Time::FrameCount();
    }
    m_AtlasSize = size;
    m_Atlas = Texture::Create(size, size);
    m_Atlas->SetPath("font atlas");
    m_Glyphs.clear();
    m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    ++m_Generation;
}

void Font::ReleaseRetiredAtlases() {
    if (!m_Retired.empty() && m_RetiredFrame != Time::FrameCount()) m_Retired.clear();
}

// Fills the atlas in shelves from left to right, each as tall as its tallest glyph. In a 1024
// atlas with m_ShelfX at 1000, a glyph 30 wide needs 32 with padding; 1032 is too much, so it
// opens a new shelf and gets x = 1. False means no room, and x and y are then left untouched.
bool Font::Place(int w, int h, int& x, int& y) {
    int pw = w + Padding, ph = h + Padding;
    if (pw > m_AtlasSize || ph > m_AtlasSize) return false;
    if (m_ShelfX + pw > m_AtlasSize) {
        m_ShelfY += m_ShelfHeight;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    if (m_ShelfY + ph > m_AtlasSize) return false;
    x = m_ShelfX + Padding / 2;
    y = m_ShelfY + Padding / 2;
    m_ShelfX += pw;
    m_ShelfHeight = std::max(m_ShelfHeight, ph);
    return true;
}

// The reference points into m_Glyphs, which a later call may clear by resetting the atlas, so copy
// what is needed before asking for another glyph.
const GlyphInfo& Font::GetGlyph(char32_t cp, int px) {
    px = std::max(1, px);
    // Size in the upper half, code point in the lower: U+0041 at 16 px gives 0x1000000041.
    std::uint64_t key = (std::uint64_t(px) << 32) | std::uint64_t(cp);
    if (auto it = m_Glyphs.find(key); it != m_Glyphs.end()) return it->second;

    // Must come before the fullness check below: after it, m_Retired holds something only if the
    // atlas was already replaced during this frame.
    ReleaseRetiredAtlases();
    SetPixelSize(px);
    FT_Face face = m_Impl->face;
    GlyphInfo g;
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(cp));
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bmp = slot->bitmap;
        g.advance = float(slot->advance.x) / 64.0f;
        g.bearingX = slot->bitmap_left;
        g.bearingY = slot->bitmap_top;
        int w = int(bmp.width), h = int(bmp.rows);
        // A glyph without pixels, such as a space, takes no atlas room but is still cached with
        // its advance.
        if (w > 0 && h > 0 && bmp.pixel_mode == FT_PIXEL_MODE_GRAY) {
            int x = 0, y = 0;
            if (!Place(w, h, x, y)) {
                // Full. Most of it is often glyphs of screens long gone: start
                // over at the same size, and grow (up to the largest) only when
                // this frame's own glyphs fill it. Glyphs handed out earlier
                // are gone; the generation tells their texts to rebuild.
                const bool replacedThisFrame = !m_Retired.empty();
                // The first overflow in a frame keeps 1024; a second in the same frame goes to
                // 2048, where the size stays capped.
                ResetAtlas(replacedThisFrame ? std::min(LargestAtlasSize, m_AtlasSize * 2) : m_AtlasSize);
                SetPixelSize(px);
                FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT);
                if (!Place(w, h, x, y)) {
                    Log::Warn("font \"", GetPath(), "\": glyph U+", std::hex, std::uint32_t(cp), std::dec,
                              " at ", px, " px does not fit the atlas");
                    // Caching the glyph without an image keeps the warning from repeating until
                    // the next reset.
                    return m_Glyphs[key] = g;
                }
            }
            // White pixels with the coverage as alpha, bottom row first.
            std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
            for (int row = 0; row < h; ++row) {
                // Rows are stepped by pitch, which can differ from the width. The target row is
                // mirrored: with h = 10, source row 0 lands in row 9.
                const std::uint8_t* src = face->glyph->bitmap.buffer + std::ptrdiff_t(row) * face->glyph->bitmap.pitch;
                std::uint8_t* dst = rgba.data() + std::size_t(h - 1 - row) * w * 4;
                for (int col = 0; col < w; ++col) {
                    dst[col * 4 + 0] = 255;
                    dst[col * 4 + 1] = 255;
                    dst[col * 4 + 2] = 255;
                    dst[col * 4 + 3] = src[col];
                }
            }
            m_Atlas->Update(x, y, w, h, rgba.data());
            g.width = w;
            g.height = h;
            float s = float(m_AtlasSize);
            g.uv0 = {float(x) / s, float(y) / s};
            g.uv1 = {float(x + w) / s, float(y + h) / s};
        }
    }
    return m_Glyphs[key] = g;
}

} // namespace eng
