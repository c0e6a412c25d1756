/*
 * Keeps an RGBA8 image in CPU memory and brings a GL texture in line with it when BindableName is
 * called. Edits change only CPU state and record what is stale, as a rectangle or a flag;
 * BindableName then uploads the whole image or just that rectangle, and sets the sampling
 * parameters. The shared count of GPU bytes and each texture's name belong to one context
 * generation, and both start over when it changes.
 */
#include "engine/render/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/PngFile.h"

namespace eng {
namespace {
std::int64_t g_GpuBytes = 0;
std::uint64_t g_GpuBytesContext = 0;   // the context the count is of
// The count of the current context (a new context starts with nothing).
std::int64_t& LiveBytes() {
    // The old context's storage went with it, so the count restarts at zero. Textures of that
    // generation must then not be subtracted, which the destructor and BindableName both respect.
    if (g_GpuBytesContext != Platform::GlContextGeneration()) {
        g_GpuBytesContext = Platform::GlContextGeneration();
        g_GpuBytes = 0;
    }
    return g_GpuBytes;
}
} // namespace

Texture::Texture() = default;

Texture::~Texture() {
    // A name from an earlier context could by now belong to a different texture, so it is deleted
    // only when the generations match.
    if (m_GlName && m_GlContext == Platform::GlContextGeneration() && Platform::GlAlive()) {
        GLuint n = m_GlName;
        glDeleteTextures(1, &n);
        LiveBytes() -= m_GlBytes;
    }
}

std::int64_t Texture::GpuBytes() { return LiveBytes(); }

std::shared_ptr<Texture> Texture::Create(int width, int height, const std::uint8_t* rgba) {
    auto t = std::make_shared<Texture>();
    t->m_Width = std::max(1, width);
    t->m_Height = std::max(1, height);
    t->m_Pixels.assign(std::size_t(t->m_Width) * t->m_Height * 4, 0);
    // When a size below 1 was raised to 1, the caller's array may be shorter than m_Pixels, so it
    // is not read and the pixels stay transparent black.
    if (rgba && width > 0 && height > 0) std::memcpy(t->m_Pixels.data(), rgba, t->m_Pixels.size());
    return t;
}

std::shared_ptr<Texture> Texture::Solid(Color c) {
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128, and 1.0 becomes 255.5, cut to 255.
    auto b = [](float v) { return std::uint8_t(Clamp01(v) * 255.0f + 0.5f); };
    std::uint8_t px[4] = {b(c.r), b(c.g), b(c.b), b(c.a)};
    return Create(1, 1, px);
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& file) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    std::string err;
    if (!PngFile::Read(file, px, w, h, err)) {
        Log::Warn("texture ", file, ": ", err);
        return nullptr;
    }
    auto t = Create(w, h, px.data());
    t->SetPath(file);
    return t;
}

void Texture::Update(int x, int y, int w, int h, const std::uint8_t* rgba) {
    if (!rgba) return;
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(m_Width, x + w), y1 = std::min(m_Height, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row) {
        // The source keeps its own row length w, and clipped columns are skipped. With x = -2 and
        // w = 4, columns 0 and 1 are written from source columns 2 and 3.
        const std::uint8_t* src = rgba + (std::size_t(row - y) * w + (x0 - x)) * 4;
        std::memcpy(&m_Pixels[(std::size_t(row) * m_Width + x0) * 4], src, std::size_t(x1 - x0) * 4);
    }
    if (m_DirtyX1 <= m_DirtyX0 || m_DirtyY1 <= m_DirtyY0) {
        m_DirtyX0 = x0, m_DirtyY0 = y0, m_DirtyX1 = x1, m_DirtyY1 = y1;
    } else {
        // One rectangle covers all pending edits. It may take in unchanged pixels, which is
        // harmless because the upload reads m_Pixels.
        m_DirtyX0 = std::min(m_DirtyX0, x0), m_DirtyY0 = std::min(m_DirtyY0, y0);
        m_DirtyX1 = std::max(m_DirtyX1, x1), m_DirtyY1 = std::max(m_DirtyY1, y1);
    }
}

Color Texture::GetPixel(int x, int y) const {
    // Coordinates outside the image read the nearest edge pixel, so x = -3 reads column 0.
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    const std::uint8_t* p = &m_Pixels[(std::size_t(y) * m_Width + x) * 4];
    return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void Texture::SetWrap(TextureWrap w) {
    m_Wrap = w;
    m_DirtyParams = true;
}

void Texture::SetFilter(TextureFilter f) {
    // Leaving Trilinear forces no upload: the mipmap storage, and its share of the byte count,
    // stay until the next full one.
    if (f == TextureFilter::Trilinear && m_Filter != TextureFilter::Trilinear) m_DirtyAll = true;   // needs mipmaps
    m_Filter = f;
    m_DirtyParams = true;
}

std::uint32_t Texture::BindableName() const {
    if (!Platform::GlAlive()) return 0;
    if (m_GlContext != Platform::GlContextGeneration()) {
        m_GlName = 0;   // made in a context that is gone
        m_GlBytes = 0;
        m_GlContext = Platform::GlContextGeneration();
        m_DirtyAll = m_DirtyParams = true;
    }
    if (!m_GlName) {
        GLuint n = 0;
        glGenTextures(1, &n);
        m_GlName = n;
        m_DirtyAll = m_DirtyParams = true;
    }
    glBindTexture(GL_TEXTURE_2D, m_GlName);
    bool mips = m_Filter == TextureFilter::Trilinear;
    if (m_DirtyAll) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_Width, m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE, m_Pixels.data());
        const std::int64_t level0 = std::int64_t(m_Width) * m_Height * 4;
        // Adds only the difference from what this texture already counted, so a repeated upload is
        // not counted twice. The mipmap chain adds about a third: 256 x 256 is 262144 bytes, or
        // 349525 with mipmaps.
        LiveBytes() += (mips ? level0 * 4 / 3 : level0) - m_GlBytes;
        m_GlBytes = mips ? level0 * 4 / 3 : level0;
        m_DirtyAll = false;
        // An empty x range marks the rectangle clean; the full upload has already sent it.
        m_DirtyX1 = m_DirtyX0;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    } else if (m_DirtyX1 > m_DirtyX0 && m_DirtyY1 > m_DirtyY0) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Makes GL step a whole image row between the rectangle's rows. It is context state, so it
        // goes back to 0 before other uploads can inherit it.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, m_Width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, m_DirtyX0, m_DirtyY0, m_DirtyX1 - m_DirtyX0, m_DirtyY1 - m_DirtyY0, GL_RGBA,
                        GL_UNSIGNED_BYTE, &m_Pixels[(std::size_t(m_DirtyY0) * m_Width + m_DirtyX0) * 4]);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        m_DirtyX1 = m_DirtyX0;
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (m_DirtyParams) {
        GLint wrap = m_Wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        GLint mag = m_Filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        // Only the minifying filter can use mipmaps, so Trilinear magnifies as plain linear.
        GLint min = m_Filter == TextureFilter::Nearest ? GL_NEAREST : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
        m_DirtyParams = false;
    }
    return m_GlName;
}

} // namespace eng
