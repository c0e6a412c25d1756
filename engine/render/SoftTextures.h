#pragma once
// Small generated textures the renderer's own drawables use: a soft white
// dot (default particle) and a radial falloff (blob shadows). Made once on
// the CPU; main thread only.
#include <memory>

namespace eng {

class Texture;

class SoftTextures {
public:
    static const std::shared_ptr<Texture>& Dot();
    static const std::shared_ptr<Texture>& Blob();
};

} // namespace eng
