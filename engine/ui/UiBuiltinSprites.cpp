#include "engine/ui/UiBuiltinSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace eng {

namespace {

// White pixels with alpha from a coverage function sampled 4x4 per pixel (smooth edges).
std::shared_ptr<Texture> MakeAlphaTexture(int w, int h, float (*inside)(float x, float y, int w, int h)) {
    // Starting at 255 makes the colour white throughout, so only the alpha byte is written below.
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    if (inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f, w, h) > 0)
                        ++hits;
            // Eight hits out of sixteen give an alpha of 127, and sixteen give 255.
            px[(std::size_t(y) * w + x) * 4 + 3] = std::uint8_t(hits * 255 / 16);
        }
    return Texture::Create(w, h, px.data());
}

// Must stay below the 24-pixel sprite border, so the curve lies wholly in the corners that
// nine-slicing does not stretch.
constexpr float Radius = 20.0f;

// Signed distance to a rounded rectangle's edge (negative inside).
float RoundedDistance(float x, float y, int w, int h) {
    // Takes the nearest point of the rectangle inset by Radius, 20 to 44 in a 64-pixel image. Both
    // sides must be at least twice Radius, or the clamp range is reversed.
    float cx = std::clamp(x, Radius, float(w) - Radius), cy = std::clamp(y, Radius, float(h) - Radius);
    float dx = x - cx, dy = y - cy;
    return std::sqrt(dx * dx + dy * dy) - Radius;
}

float RoundedRect(float x, float y, int w, int h) { return RoundedDistance(x, y, w, h) <= 0 ? 1.0f : 0.0f; }

// Keeps only the outer six pixels of the rounded shape.
float RoundedFrame(float x, float y, int w, int h) {
    float d = RoundedDistance(x, y, w, h);
    return d <= 0 && d >= -6.0f ? 1.0f : 0.0f;
}

// The radius comes from the width alone, so the image is expected to be square.
float Disc(float x, float y, int w, int h) {
    float dx = x - float(w) * 0.5f, dy = y - float(h) * 0.5f;
    return dx * dx + dy * dy <= float(w) * float(w) * 0.25f ? 1.0f : 0.0f;
}

float Everywhere(float, float, int, int) { return 1.0f; }

} // namespace

void RegisterBuiltinSprites() {
    // Providers: each is drawn on its first load, and comes back after the
    // resource cache is cleared (a test starting over, content reloaded).
    auto reg = [](const char* name, int size, float (*inside)(float, float, int, int), Vec4 border) {
        // A path of its own: the texture names the sprite it was drawn for.
        const std::string path = std::string("UI/Builtin/") + name;
        Resources::RegisterProvider<Sprite>(path, [path, size, inside, border] {
            std::shared_ptr<Texture> tex = MakeAlphaTexture(size, size, inside);
            tex->SetPath(path);
            return Sprite::Create(tex, border);
        });
    };
    reg("White", 4, Everywhere, {});
    reg("RoundedRect", 64, RoundedRect, {24, 24, 24, 24});
    reg("RoundedFrame", 64, RoundedFrame, {24, 24, 24, 24});
    reg("Circle", 128, Disc, {});

    // Two-tone diagonal stripes, opaque, for scrolling raw images.
    Resources::RegisterProvider<Texture>("UI/Builtin/Stripes", [] {
        const int n = 64;
        std::vector<std::uint8_t> px(std::size_t(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                bool band = ((x + y) / 16) % 2 == 0;
                std::uint8_t v = band ? 255 : 200;
                std::uint8_t* p = &px[(std::size_t(y) * n + x) * 4];
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        auto stripes = Texture::Create(n, n, px.data());
        stripes->SetWrap(TextureWrap::Repeat);
        return stripes;
    });
}

} // namespace eng
