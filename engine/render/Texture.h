#pragma once
// An RGBA8 image shared as an asset: made from pixels in code (UI atlases,
// generated gradients) or loaded from a PNG file. The CPU copy is kept; the
// renderer uploads it to the GPU on first use and again after a change, so
// textures can be made and edited with no GL context (headless runs).
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace eng {

enum class TextureWrap { Repeat, Clamp };
enum class TextureFilter { Nearest, Bilinear, Trilinear };

class Texture : public Asset {
public:
    Texture();
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A texture of width x height from rows of RGBA8 pixels, bottom row first
    // (GL's order); nullptr pixels: transparent black.
    static std::shared_ptr<Texture> Create(int width, int height, const std::uint8_t* rgba = nullptr);
    // A 1x1 texture of one colour.
    static std::shared_ptr<Texture> Solid(Color c);
    // Loads a PNG file (any bit depth or colour type; converted to RGBA8).
    // Missing or broken files: a warning naming the file, and nullptr.
    static std::shared_ptr<Texture> LoadPng(const std::string& file);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    // Replaces a sub-rectangle (x, y from the bottom left) with rows of RGBA8
    // pixels, bottom row first. Rectangles outside the texture are clipped.
    void Update(int x, int y, int w, int h, const std::uint8_t* rgba);
    // The whole image, bottom row first, 4 bytes per pixel.
    const std::vector<std::uint8_t>& Pixels() const { return m_Pixels; }
    Color GetPixel(int x, int y) const;

    TextureWrap GetWrap() const { return m_Wrap; }
    void SetWrap(TextureWrap w);
    TextureFilter GetFilter() const { return m_Filter; }
    void SetFilter(TextureFilter f);

    // GL name of the uploaded texture, uploading whatever changed first. Only
    // with a current GL context (the renderer's thread, inside Render).
    std::uint32_t BindableName() const;
    // Bytes of GPU memory held by every texture's storage now (mipmaps included).
    static std::int64_t GpuBytes();

private:
    int m_Width = 0, m_Height = 0;
    std::vector<std::uint8_t> m_Pixels;
    TextureWrap m_Wrap = TextureWrap::Clamp;
    TextureFilter m_Filter = TextureFilter::Bilinear;
    // GPU side, owned here; released with the texture while GL is alive.
    mutable std::uint32_t m_GlName = 0;
    mutable std::int64_t m_GlBytes = 0;   // its storage, counted in GpuBytes
    mutable std::uint64_t m_GlContext = 0;   // the context generation it was made in
    mutable bool m_DirtyAll = true;
    mutable bool m_DirtyParams = true;
    mutable int m_DirtyX0 = 0, m_DirtyY0 = 0, m_DirtyX1 = 0, m_DirtyY1 = 0;   // half-open rect
};

} // namespace eng
