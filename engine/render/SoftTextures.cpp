/*
 * Builds white textures whose alpha depends only on the distance from the centre; each accessor
 * makes its texture on the first call and returns the same one afterwards.
 */
#include "engine/render/SoftTextures.h"

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {
std::shared_ptr<Texture> Radial(int size, float (*alpha)(float r)) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres map to -1..1: at size 64 the outer columns give -0.984 and 0.984,
            // which keeps the image symmetric.
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            float a = Clamp01(alpha(std::sqrt(dx * dx + dy * dy)));
            std::uint8_t* p = &px[(std::size_t(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = std::uint8_t(a * 255.0f + 0.5f);
        }
    auto t = Texture::Create(size, size, px.data());
    t->SetFilter(TextureFilter::Trilinear);
    return t;
}
} // namespace

const std::shared_ptr<Texture>& SoftTextures::Dot() {
    static const std::shared_ptr<Texture> t = Radial(64, [](float r) {
        float a = 1.0f - r;
        // Smoothstep of 1 - r: r = 0.5 gives 0.5. Past the rim a is negative and the polynomial
        // would rise again, so the corners (r near 1.39) need the explicit 0.
        return a <= 0 ? 0.0f : a * a * (3 - 2 * a);
    });
    return t;
}

const std::shared_ptr<Texture>& SoftTextures::Blob() {
    static const std::shared_ptr<Texture> t = Radial(64, [](float r) {
        // Dense in the middle, a long soft edge.
        float a = 1.0f - Clamp01((r - 0.15f) / 0.85f);
        return a * a;
    });
    return t;
}

} // namespace eng
