#pragma once
// A component that rewrites the vertices of the graphic on its own object
// each time that graphic's geometry is rebuilt (shadows, gradients, glyph
// animation). The vertices are a triangle list in the graphic's local units;
// a text hands over six per glyph: top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left. Effects run in component order, only
// while active and enabled. Called inside the canvas rebuild, main thread.
#include <vector>

#include "engine/render/DrawApi.h"

namespace eng {

class UiMeshEffect {
public:
    virtual ~UiMeshEffect() = default;
    virtual void ModifyMesh(std::vector<DrawVertex>& vertices) = 0;
};

} // namespace eng
