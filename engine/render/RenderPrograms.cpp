/*
 * Compiles and links the renderer's GLSL ES programs from the source strings below and stores
 * their uniform locations. Build picks the sources and defines for a kind, and BuildFrom puts the
 * version line and defines in front, compiles both stages and links them. The lit and skinned
 * programs share one pair of sources. A uniform that a program lacks gets location -1, which GL
 * ignores when it is set. Attribute locations are fixed in the shaders and must match the vertex
 * layouts that the renderer sets up.
 */
#include "engine/render/RenderPrograms.h"

#include <GLES3/gl3.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {
namespace {

// The model matrix arrives as four per-instance columns at locations 6 to 9. With SKINNED defined
// it is replaced by the weighted sum of four bone matrices, so those have to lead straight to
// world space.
const char* LitVs = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_BoneIndex;
layout(location = 5) in vec4 a_BoneWeight;
layout(location = 6) in vec4 a_M0;
layout(location = 7) in vec4 a_M1;
layout(location = 8) in vec4 a_M2;
layout(location = 9) in vec4 a_M3;
uniform mat4 u_ViewProj;
uniform vec3 u_CamPos;
uniform vec3 u_CamFwd;
#ifdef SKINNED
uniform mat4 u_Bones[MAX_BONES];
#endif
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;
out float v_Depth;   // view depth: linear in world space, so exact when interpolated
void main() {
    mat4 model = mat4(a_M0, a_M1, a_M2, a_M3);
#ifdef SKINNED
    model = u_Bones[int(a_BoneIndex.x)] * a_BoneWeight.x + u_Bones[int(a_BoneIndex.y)] * a_BoneWeight.y +
            u_Bones[int(a_BoneIndex.z)] * a_BoneWeight.z + u_Bones[int(a_BoneIndex.w)] * a_BoneWeight.w;
#endif
    vec4 wp = model * vec4(a_Position, 1.0);
    v_WorldPos = wp.xyz;
    v_Normal = mat3(model) * a_Normal;
    v_Uv = a_Uv;
    v_Color = a_Color;
    v_Depth = dot(wp.xyz - u_CamPos, u_CamFwd);
    gl_Position = u_ViewProj * wp;
}
)";

// Bright stylised shading: a soft-stepped wrap diffuse, hemisphere ambient,
// a small highlight and a cool rim, then distance fog.
const char* LitFs = R"(
precision mediump float;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
in float v_Depth;
uniform vec4 u_Color;
uniform sampler2D u_Tex;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_AmbSky;
uniform vec3 u_AmbGround;
uniform highp vec3 u_CamPos;   // shared with the vertex stage, so the same precision
uniform vec4 u_Fog;
uniform vec3 u_FogColor;
uniform float u_Lit;
uniform float u_Gloss;
uniform float u_Fogged;
uniform float u_HasTex;
out vec4 o_Color;
void main() {
    vec4 base = u_Color * v_Color;
    if (u_HasTex > 0.5) base *= texture(u_Tex, v_Uv);
    vec3 c = base.rgb;
    vec3 toCam = u_CamPos - v_WorldPos;
    if (u_Lit > 0.5) {
        vec3 n = normalize(v_Normal);
        if (!gl_FrontFacing) n = -n;
        vec3 l = -u_LightDir;
        float ndl = dot(n, l);
        float diff = smoothstep(-0.15, 0.55, ndl) * 0.7 + clamp(ndl, 0.0, 1.0) * 0.3;
        vec3 amb = mix(u_AmbGround, u_AmbSky, n.y * 0.5 + 0.5);
        vec3 v = normalize(toCam);
        float r = 1.0 - clamp(dot(n, v), 0.0, 1.0);
        float rim = r * r * r;
        // x^48 by squaring: cheaper than pow on every GPU (and far cheaper on software GL).
        float h = clamp(dot(n, normalize(l + v)), 0.0, 1.0);
        float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
        float highlight = h16 * h16 * h16 * u_Gloss;
        c = base.rgb * (amb + u_LightColor * diff) + u_LightColor * highlight + rim * 0.22 * u_AmbSky;
    }
    if (u_Fog.z * u_Fogged > 0.5) c = mix(c, u_FogColor, clamp((v_Depth - u_Fog.x) * u_Fog.y, 0.0, 1.0));
    o_Color = vec4(c, base.a);
}
)";

// Location 1 is skipped because batch vertices carry no normal; the others keep the lit shader's
// numbers. The model matrix is a uniform here, as batches are not instanced.
const char* BatchVs = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_ViewProj;
uniform mat4 u_Model;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";

// There is no switch for untextured batches: they need a white texture bound, which leaves the
// vertex colour unchanged.
const char* BatchFs = R"(
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Tex;
out vec4 o_Color;
void main() { o_Color = texture(u_Tex, v_Uv) * v_Color; }
)";

// Returns the shader object even when compiling fails, so a broken shader is logged here and then
// again when the link fails. The caller deletes it.
GLuint Compile(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("renderer: shader compile failed: ", log);
    }
    return s;
}

} // namespace

void RenderProgram::BuildFrom(const char* vs, const char* fs, const std::string& defines) {
    // The version line must come first in the shader, so the defines go between it and the source.
    std::string head = std::string("#version 300 es\n") + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, head + vs), f = Compile(GL_FRAGMENT_SHADER, head + fs);
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(id, sizeof log, nullptr, log);
        Log::Error("renderer: shader link failed: ", log);
    }
    // GL only marks attached shaders for deletion here and frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    auto u = [&](const char* n) { return glGetUniformLocation(id, n); };
    viewProj = u("u_ViewProj"), model = u("u_Model"), color = u("u_Color"), tex = u("u_Tex");
    lightDir = u("u_LightDir"), lightColor = u("u_LightColor"), ambSky = u("u_AmbSky");
    ambGround = u("u_AmbGround"), camPos = u("u_CamPos"), camFwd = u("u_CamFwd"), fog = u("u_Fog"), fogColor = u("u_FogColor");
    // An array uniform is looked up by its first element, and that location accepts the upload of
    // the whole array.
    lit = u("u_Lit"), gloss = u("u_Gloss"), bones = u("u_Bones[0]"), fogged = u("u_Fogged"), hasTex = u("u_HasTex");
    // glUniform acts on the program in use. The sampler then stays on texture unit 0, the unit
    // Execute makes active before each texture change.
    glUseProgram(id);
    if (tex >= 0) glUniform1i(tex, 0);
}

void RenderProgram::Build(ProgramKind kind) {
    switch (kind) {
    case ProgramKind::Lit: BuildFrom(LitVs, LitFs, ""); break;
    case ProgramKind::Skinned:
        // The bone array is sized by the same constant that Upload checks vertex bone indices
        // against, so the two cannot drift apart.
        BuildFrom(LitVs, LitFs, "#define SKINNED 1\n#define MAX_BONES " + std::to_string(SkinnedMeshRenderer::MaxBones) + "\n");
        break;
    case ProgramKind::Batch: BuildFrom(BatchVs, BatchFs, ""); break;
    }
}

// Needs the context that made the program. Zeroing id makes a second call do nothing.
void RenderProgram::Release() {
    if (id) glDeleteProgram(id);
    id = 0;
}

} // namespace eng
