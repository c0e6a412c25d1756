#pragma once
// The renderer's GLSL ES 3.00 programs: the lit (optionally skinned) mesh
// program and the program for drawables' vertex batches, with their uniform
// locations looked up once. Made and used inside the renderer, with its GL
// context current.
#include <cstdint>
#include <string>

namespace eng {

enum class ProgramKind { Lit, Skinned, Batch };

struct RenderProgram {
    std::uint32_t id = 0;
    int viewProj = -1, model = -1, color = -1, tex = -1, lightDir = -1, lightColor = -1, ambSky = -1, ambGround = -1,
        camPos = -1, camFwd = -1, fog = -1, fogColor = -1, lit = -1, gloss = -1, bones = -1, fogged = -1, hasTex = -1;
    // Compiles and links; failures are logged as errors (the program then draws nothing).
    void Build(ProgramKind kind);
    void Release();

private:
    void BuildFrom(const char* vs, const char* fs, const std::string& defines);
};

} // namespace eng
