#include "engine/render/RenderSystem.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Culling.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/DrawApi.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/PngFile.h"
#include "engine/render/RenderPrograms.h"
#include "engine/render/RenderCosts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TileTraffic.h"

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;
double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Mesh vertices as uploaded, compact: the position as half floats while the
// mesh stays within +-4 units (a millimetre or finer on a body-sized mesh;
// floats beyond), the normal packed in 10:10:10:2, the colour as bytes,
// texture coordinates as half floats while they stay within +-2 (finer than
// a texel of a 2048 texture; floats beyond), and on skinned meshes bone
// indices and weights as bytes.
struct VertexLayout {
    bool halfPosition = true, halfUv = true, skinned = false;
    std::size_t Normal() const { return halfPosition ? 8 : 12; }
    std::size_t Colour() const { return Normal() + 4; }
    std::size_t Uv() const { return Colour() + 4; }
    std::size_t Bones() const { return Uv() + (halfUv ? 4 : 8); }
    std::size_t Stride() const { return Bones() + (skinned ? 8 : 0); }
};

// IEEE half float nearest to f (no infinities or NaNs come in: UVs within range).
std::uint16_t HalfOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    const std::uint16_t sign = std::uint16_t((b >> 16) & 0x8000u);
    const int exp = int((b >> 23) & 0xff) - 127 + 15;
    std::uint32_t mant = b & 0x7fffffu;
    if (exp <= 0) {   // a subnormal half (or zero)
        if (exp < -10) return sign;
        mant |= 0x800000u;
        const int shift = 14 - exp;
        std::uint32_t h = mant >> shift;
        if ((mant >> (shift - 1)) & 1u) ++h;   // round half up
        return std::uint16_t(sign | h);
    }
    std::uint32_t h = (std::uint32_t(exp) << 10) | (mant >> 13);
    if (mant & 0x1000u) ++h;   // round half up (a carry into the exponent is still right)
    return std::uint16_t(sign | h);
}

// A unit vector in signed normalised 10:10:10:2 (w 0).
std::uint32_t PackNormal(Vec3 n) {
    auto c = [](float v) { return std::uint32_t(int(std::lround(Clamp(v, -1.0f, 1.0f) * 511.0f)) & 0x3ff); };
    return c(n.x) | (c(n.y) << 10) | (c(n.z) << 20);
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::int64_t bytes = 0;   // vertex and index buffers
    GLenum indexType = GL_UNSIGNED_INT;
    std::vector<std::pair<std::size_t, std::size_t>> submeshes;   // first index, count
    std::uint64_t serial = 0, version = 0;
    std::int64_t lastUsed = 0;
};

struct MeshCmd {
    const Mesh* mesh;
    int submesh;
    const Material* material;
    int queue;
    std::size_t inst0, instN;
    std::size_t bone0 = 0, boneN = 0;   // skinned: matrices in the bone arena
    bool blended = false;               // drawn with blending (a solid blended material is not)
};

// One draw of a range of dynVerts. clip holds x, y, width and height in frame pixels from the
// bottom left; a width of 0 or less means no clipping.
struct DynCmd {
    std::size_t v0, vN;
    const Texture* texture;
    Mat4 model;
    DrawBlend blend;
    bool depthTest, depthWrite;
    int clip[4];
};

// Lets mesh draws and drawable batches share one ordered list. index points into dynCmds or
// meshCmds according to the flag; an index stays valid when those vectors grow, where a pointer
// would not.
struct Cmd {
    bool dynamic;
    std::size_t index;
};

struct Pass {
    const Camera* camera = nullptr;   // nullptr: the overlay
    Mat4 projection, viewProj;
    Vec3 eye;
    Vec3 forward{0, 0, 1};
    int vx = 0, vy = 0, vw = 0, vh = 0;
    CameraClear clear = CameraClear::Nothing;
    Color background;
    bool keepDepth = false;   // the camera's depth-texture flag
    std::vector<Cmd> cmds;
};

struct GlState {
    int blend = -1;   // 0 off, 1 alpha, 2 additive
    int depthTest = -1, depthWrite = -1, cull = -1, scissor = -1;
    void Blend(int b) {
        if (b == blend) return;
        blend = b;
        if (b == 0) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // Alpha mode also builds up coverage in the frame's alpha: 0.5 drawn over 1 gives 0.5
            // + 1 * 0.5 = 1. Additive mode adds colour scaled by the source alpha and leaves the
            // frame's alpha as it was.
            if (b == 1) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        }
    }
    void Depth(bool test, bool write) {
        if (int(test) != depthTest) {
            depthTest = test;
            test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        }
        if (int(write) != depthWrite) {
            depthWrite = write;
            glDepthMask(write ? GL_TRUE : GL_FALSE);
        }
    }
    void Cull(bool on) {
        if (int(on) == cull) return;
        cull = on;
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    void Scissor(bool on) {
        if (int(on) == scissor) return;
        scissor = on;
        on ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    }
};

// A renderer's submesh as culling found it, before sorting and batching.
struct DrawItem {
    const Mesh* mesh;
    int submesh;
    const Material* mat;
    int queue;
    float dist;
    const Mat4* model;
    const SkinnedMeshRenderer* skin;
    std::size_t bone0, boneN;   // skinned: this renderer's matrices in the bone arena
};

// Where the frame is drawn, and how it is multisampled:
// - Surface: straight into the window's surface (framebuffer 0), with the
//   samples the surface has; shown by a swap, no copy.
// - TileResolved: samples on the tile only (EXT_multisampled_render_to_texture),
//   resolved into the single-sampled colour texture as each tile is written
//   out; the multisampled depth never leaves the tile (it is invalidated).
// - Resolved: multisampled renderbuffers, resolved by a blit into the plain frame.
// - Plain: no multisampling; one framebuffer.
enum class FrameLayout { Surface, TileResolved, Resolved, Plain };

const char* LayoutName(FrameLayout l) {
    switch (l) {
    case FrameLayout::Surface: return "surface";
    case FrameLayout::TileResolved: return "tile-resolved";
    case FrameLayout::Resolved: return "resolved";
    case FrameLayout::Plain: return "plain";
    }
    return "";
}

// A camera's depth, copied out after its pass.
struct DepthCopy {
    GLuint fbo = 0, texture = 0;
    int width = 0, height = 0;
    // Number of the frame that last filled the texture; CameraDepthTexture hands the texture out
    // only while this is the current frame.
    std::int64_t frame = 0;
};

} // namespace

struct RenderSystem::Impl {
    bool gl = false;
    bool glReady = false;      // programs and buffers made
    bool framePlaced = false;  // and a frame to draw into (see PlaceFrame)
    bool listenedOnly = false;   // no GL and PlatformOptions::cullListenedOnly
    RenderProgram lit, skinned, dyn;
    GLuint instanceVbo = 0, dynVbo = 0, dynVao = 0;
    GLuint drawFbo = 0, drawColor = 0, drawDepth = 0;   // multisampled (or the frame itself)
    GLuint frameFbo = 0, frameColor = 0, frameTexture = 0, frameDepth = 0;
    int width = 0, height = 0, samples = 0;
    int wantSamples = 0;            // the frame's samples as asked (within the driver's most)
    FrameLayout layout = FrameLayout::Plain;
    // The window's surface: whether its format can be the frame's (see
    // SurfaceFits), with how many samples, and why not.
    bool surfaceFits = false;
    int surfaceSamples = 0;
    bool surfaceAlpha = false;
    int surfaceDepthBits = 0;
    std::string surfaceMisfit;
    bool frameHeld = false;   // a frame drawn into the surface and not yet shown
    // EXT_multisampled_render_to_texture, when the driver has it.
    TileResolveEntryPoints tileResolve;

    // What the frames cost (see RenderCosts), with the bytes allocated now.
    RenderCosts costs;
    TileTraffic traffic;
    std::int64_t framebufferBytes = 0, meshBytes = 0;
    std::shared_ptr<Texture> white;
    std::shared_ptr<Material> defaultMaterial;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Camera*, DepthCopy> depthCopies;

    // Per-frame arenas.
    std::vector<Mat4> instances;
    std::vector<Mat4> bones;
    std::vector<DrawVertex> dynVerts;
    std::size_t dynVertCount = 0;   // dynVerts' size, also counted without GL (where dynVerts stays empty)
    std::vector<MeshCmd> meshCmds;
    std::vector<DynCmd> dynCmds;
    std::vector<Pass> passes;
    std::vector<Mat4> boneScratch;
    // This frame's culling data per renderer (by index in Renderer::All()).
    struct Bounds {
        bool taken = false;
        const Mesh* mesh = nullptr;   // nullptr: nothing to draw
        Vec3 lo, hi;
        std::size_t skin0 = 0, skinN = 0;   // skinned: its matrices in skinCache
    };
    std::vector<Bounds> bounds;
    std::vector<Mat4> skinCache;
    std::vector<Renderer*> renderers;          // this frame's registry snapshot
    std::vector<DrawItem> opaque, blended;     // the camera being prepared

    RenderStats stats;

    void InitGl(int w, int h, int msaa, bool window);
    void FindTileResolve();
    bool SurfaceFits();
    bool PlaceFrame(bool window, int surfaceW, int surfaceH, bool contentAllows);
    void UseSurface();
    bool MakeFrameBuffers(int w, int h, int samples);
    void CountFrame(bool window);
    void ReadRect(int x, int y, int w, int h, std::uint8_t* rgba);
    void DeleteFrameBuffers();
    void ReleaseGl();
    GpuMesh* Upload(const Mesh& m, std::int64_t frame);
    void CopyDepth(const Camera& cam, const Pass& pass, std::int64_t frame);

    // Prepare: culling, levels of detail, sorting, batching; also without GL.
    void Prepare(std::int64_t frame, int w, int h);
    void BeginFrame();
    static Pass CameraPass(const Camera& cam, int w, int h);
    void CullRenderers(const Pass& pass, std::int64_t frame);
    const Bounds& TakeBounds(std::size_t ri, const Renderer& r);
    void RecordOpaque(Pass& pass);
    void RecordBlended(Pass& pass, const std::vector<CameraDrawable*>& drawables, int w, int h);
    void AddMeshCmd(Pass& pass, const DrawItem& it, std::size_t inst0, std::size_t instN, bool blendedPart);
    void RecordOverlay(int w, int h);

    // Execute: the GL work of the prepared passes.
    struct FrameLighting;
    struct DrawCursor {
        const RenderProgram* program;   // in use
        const Material* material;       // whose uniforms are set (nullptr: none)
    };
    void Execute(std::int64_t frame);
    void UploadFrameData();
    FrameLighting TakeLighting() const;
    void ClearSurfaceUnlessDrawnWhole(GlState& st);
    void BeginPass(const Pass& pass, GlState& st);
    void SetPassUniforms(const Pass& pass, const FrameLighting& l);
    void DrawPass(const Pass& pass, GlState& st, std::int64_t frame);
    void DrawMesh(const MeshCmd& c, GlState& st, DrawCursor& cur, std::int64_t frame);
    void DrawBatch(const DynCmd& c, GlState& st, DrawCursor& cur);
    void EndPass(const Pass& pass, std::int64_t frame);
    void Resolve();
    void ReportGlErrors(std::int64_t frame);
    void ForgetUnusedMeshes(std::int64_t frame);
};

namespace {

// Records a drawable's batches into the pass being prepared.
class RecordingContext : public DrawContext {
public:
    RecordingContext(RenderSystem::Impl& impl, Pass& pass, int w, int h) : m_Impl(impl), m_Pass(pass), m_W(w), m_H(h) {}
    void Submit(const DrawBatchDesc& b) override {
        const bool record = m_Impl.gl;
        if ((record && !b.vertices) || b.vertexCount < 3) return;
        std::size_t n = b.vertexCount - b.vertexCount % 3;
        bool overlay = m_Pass.camera == nullptr;
        // A batch drawn the same way right after the previous one joins its draw call.
        if (!m_Pass.cmds.empty() && m_Pass.cmds.back().dynamic) {
            DynCmd& last = m_Impl.dynCmds[m_Pass.cmds.back().index];
            if (last.v0 + last.vN == m_Impl.dynVertCount && last.texture == b.texture && last.blend == b.blend &&
                last.depthTest == (!overlay && b.depthTest) && last.depthWrite == (!overlay && b.depthWrite) &&
                last.clip[0] == b.clipX && last.clip[1] == b.clipY && last.clip[2] == b.clipW && last.clip[3] == b.clipH &&
                std::memcmp(last.model.m, b.model.m, sizeof last.model.m) == 0) {
                if (record) m_Impl.dynVerts.insert(m_Impl.dynVerts.end(), b.vertices, b.vertices + n);
                m_Impl.dynVertCount += n;
                last.vN += n;
                return;
            }
        }
        DynCmd c;
        c.v0 = m_Impl.dynVertCount;
        c.vN = n;
        if (record) m_Impl.dynVerts.insert(m_Impl.dynVerts.end(), b.vertices, b.vertices + n);
        m_Impl.dynVertCount += n;
        c.texture = b.texture;
        c.model = b.model;
        c.blend = b.blend;
        c.depthTest = !overlay && b.depthTest;
        c.depthWrite = !overlay && b.depthWrite;
        c.clip[0] = b.clipX, c.clip[1] = b.clipY, c.clip[2] = b.clipW, c.clip[3] = b.clipH;
        m_Impl.dynCmds.push_back(c);
        m_Pass.cmds.push_back({true, m_Impl.dynCmds.size() - 1});
    }
    const Mat4& ViewProjection() const override { return m_Pass.viewProj; }
    Vec3 CameraPosition() const override { return m_Pass.eye; }
    const Camera* GetCamera() const override { return m_Pass.camera; }
    int ScreenWidth() const override { return m_W; }
    int ScreenHeight() const override { return m_H; }
    bool RecordsVertices() const override { return m_Impl.gl; }

private:
    RenderSystem::Impl& m_Impl;
    Pass& m_Pass;
    int m_W, m_H;
};

int g_RefuseSamplesAbove = -1;   // tests: a driver that cannot multisample this much
const TileResolveEntryPoints* g_TileResolveStandIn = nullptr;   // tests: the extension's entry points

} // namespace

void RenderSystem::Impl::InitGl(int w, int h, int msaa, bool window) {
    width = w;
    height = h;
    lit.Build(ProgramKind::Lit);
    skinned.Build(ProgramKind::Skinned);
    dyn.Build(ProgramKind::Batch);
    glGenBuffers(1, &instanceVbo);
    glGenBuffers(1, &dynVbo);
    glGenVertexArrays(1, &dynVao);
    glBindVertexArray(dynVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(DrawVertex), reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glBindVertexArray(0);

    FindTileResolve();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);   // GL_MAX_SAMPLES_EXT has the same value
    wantSamples = msaa > 1 ? std::min(msaa, int(maxSamples)) : 0;
    surfaceFits = window && SurfaceFits();
    glReady = true;
    for (const RenderProgram* p : {&lit, &skinned, &dyn}) costs.programs += p->id != 0;
}

// Whether the window's surface (as the context gave it back) can be the
// frame: 8-bit colour, a depth of 24 bits or more and the frame's samples;
// if not, surfaceMisfit says why.
bool RenderSystem::Impl::SurfaceFits() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint r = 0, g = 0, b = 0, a = 0, depth = 0, count = 0;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    glGetIntegerv(GL_ALPHA_BITS, &a);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    glGetIntegerv(GL_SAMPLES, &count);
    while (glGetError() != GL_NO_ERROR) {}
    surfaceAlpha = a > 0;
    surfaceDepthBits = int(depth);
    surfaceSamples = count > 1 ? int(count) : 0;
    if (r != 8 || g != 8 || b != 8)
        surfaceMisfit = "its colour has " + std::to_string(r) + ":" + std::to_string(g) + ":" + std::to_string(b) + " bits";
    else if (depth < 24)
        surfaceMisfit = "its depth has " + std::to_string(depth) + " bits";
    else if (surfaceSamples != wantSamples)
        surfaceMisfit = "it has " + std::to_string(surfaceSamples) + " samples, the frame " + std::to_string(wantSamples);
    return surfaceMisfit.empty();
}

// Where the frame is drawn: straight into the window's surface when its
// format fits, it has the frame's size and the content allows it (no camera
// keeps its depth, which is copied out of a framebuffer of ours); otherwise
// into framebuffers of our own, with fewer samples if the driver cannot make
// them with all, shown in a window by a scaling blit. Changes only when the
// answer does (a window resized, a depth-keeping camera coming or going).
// False when no frame can be made: nothing is drawn.
bool RenderSystem::Impl::PlaceFrame(bool window, int surfaceW, int surfaceH, bool contentAllows) {
    const bool sized = surfaceW == width && surfaceH == height;
    const bool direct = surfaceFits && sized && contentAllows;
    if (framePlaced && direct == (layout == FrameLayout::Surface)) return true;
    const bool moved = framePlaced;
    if (framePlaced) DeleteFrameBuffers();
    framePlaced = false;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (direct) {
        UseSurface();
        framePlaced = true;
        Log::Info("renderer: frames drawn straight into the window's surface (", size, ", ",
                  samples ? std::to_string(samples) + " samples" : std::string("no multisampling"), ", ",
                  surfaceDepthBits, "-bit depth)");
        return true;
    }
    samples = wantSamples;
    // A frame the driver cannot make (too large with that many samples)
    // falls back to fewer samples, then to none; if even that fails nothing
    // is drawn and Ready() says so.
    while (!MakeFrameBuffers(width, height, samples)) {
        const int fewer = samples > 2 ? samples / 2 : 0;
        if (samples == 0) {
            Log::Error("renderer: a ", size, " frame buffer cannot be made, even without multisampling; nothing will be drawn");
            return false;
        }
        Log::Warn("renderer: a ", size, " frame buffer with ", samples, " samples cannot be made; using ",
                  fewer ? std::to_string(fewer) + " samples" : std::string("no multisampling"));
        samples = fewer;
    }
    framePlaced = true;
    if (window) {
        const std::string why = !surfaceFits ? surfaceMisfit
                                : !sized     ? "it is " + std::to_string(surfaceW) + "x" + std::to_string(surfaceH) +
                                               ", the frame " + size
                                             : std::string("a camera keeps its depth");
        Log::Info("renderer: frames drawn offscreen", moved ? " from now on" : "",
                  " and scaled into the window's surface: ", why);
    }
    return true;
}

// The window's surface as the frame. Its colour buffers are the window
// system's; its depth, asked for by us, counts as ours: on a tiled GPU the
// samples stay on the tile and the depth is backed by at most one
// single-sampled buffer, which the pass's invalidation keeps from being written.
void RenderSystem::Impl::UseSurface() {
    layout = FrameLayout::Surface;
    samples = surfaceSamples;
    drawFbo = frameFbo = 0;
    const std::int64_t pixels = std::int64_t(width) * height;
    framebufferBytes = pixels * 4;
    traffic.Define(0, pixels * 4, pixels * 4);
}

void RenderSystem::Impl::FindTileResolve() {
    tileResolve = {};
    if (g_TileResolveStandIn) {
        tileResolve = *g_TileResolveStandIn;
        return;
    }
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (!e || std::strcmp(e, "GL_EXT_multisampled_render_to_texture") != 0) continue;
        tileResolve.framebufferTexture2DMultisample = reinterpret_cast<TileResolveEntryPoints::TextureFn>(
            Platform::GlProcAddress("glFramebufferTexture2DMultisampleEXT"));
        tileResolve.renderbufferStorageMultisample = reinterpret_cast<TileResolveEntryPoints::StorageFn>(
            Platform::GlProcAddress("glRenderbufferStorageMultisampleEXT"));
        if (!tileResolve.framebufferTexture2DMultisample || !tileResolve.renderbufferStorageMultisample) tileResolve = {};
        return;
    }
}

bool RenderSystem::Impl::MakeFrameBuffers(int w, int h, int count) {
    while (glGetError() != GL_NO_ERROR) {}
    frameColor = frameTexture = frameDepth = drawColor = drawDepth = 0;
    const std::int64_t pixels = std::int64_t(w) * h;   // RGBA8 and DEPTH_COMPONENT24: 4 bytes each
    layout = count <= 1 ? FrameLayout::Plain
                        : (tileResolve.framebufferTexture2DMultisample ? FrameLayout::TileResolved : FrameLayout::Resolved);
    glGenFramebuffers(1, &frameFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glGenRenderbuffers(1, &frameDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
    if (layout == FrameLayout::TileResolved) {
        glGenTextures(1, &frameTexture);
        glBindTexture(GL_TEXTURE_2D, frameTexture);
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
        tileResolve.framebufferTexture2DMultisample(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture,
                                                    0, count);
        // Multisampled on the tile only; a driver backs it with at most a single-sampled buffer.
        tileResolve.renderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, w, h);
    } else {
        glGenRenderbuffers(1, &frameColor);
        glBindRenderbuffer(GL_RENDERBUFFER, frameColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, frameColor);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
        if (layout == FrameLayout::Plain) glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    }
    if (layout != FrameLayout::Resolved) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
    } else {
        glDeleteRenderbuffers(1, &frameDepth);   // the multisampled frame has the depth
        frameDepth = 0;
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    drawFbo = frameFbo;
    framebufferBytes = pixels * 4 * (frameDepth ? 2 : 1);
    traffic.Define(frameFbo, pixels * 4, frameDepth ? pixels * 4 : 0);
    if (layout == FrameLayout::Resolved) {
        glGenFramebuffers(1, &drawFbo);
        glGenRenderbuffers(1, &drawColor);
        glGenRenderbuffers(1, &drawDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, drawDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, count, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
        ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        framebufferBytes += pixels * 4 * count * 2;
        traffic.Define(drawFbo, pixels * 4 * count, pixels * 4 * count);
    }
    if (g_RefuseSamplesAbove >= 0 && count > g_RefuseSamplesAbove) ok = false;
    // Storage the driver could not allocate shows as an error, not always as incompleteness.
    if (glGetError() != GL_NO_ERROR) ok = false;
    if (ok) return true;
    DeleteFrameBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    while (glGetError() != GL_NO_ERROR) {}
    return false;
}

void RenderSystem::Impl::ReleaseGl() {
    if (!glReady || !Platform::GlAlive()) return;
    for (auto& [mesh, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    meshes.clear();
    meshBytes = 0;
    for (auto& [cam, d] : depthCopies) {
        glDeleteTextures(1, &d.texture);
        glDeleteFramebuffers(1, &d.fbo);
    }
    depthCopies.clear();
    lit.Release();
    skinned.Release();
    dyn.Release();
    glDeleteBuffers(1, &instanceVbo);
    glDeleteBuffers(1, &dynVbo);
    glDeleteVertexArrays(1, &dynVao);
    DeleteFrameBuffers();
    glReady = false;
}

void RenderSystem::Impl::DeleteFrameBuffers() {
    if (drawFbo != frameFbo) {
        glDeleteFramebuffers(1, &drawFbo);
        glDeleteRenderbuffers(1, &drawColor);
        glDeleteRenderbuffers(1, &drawDepth);
        traffic.Forget(drawFbo);
    }
    glDeleteFramebuffers(1, &frameFbo);
    traffic.Forget(frameFbo);
    if (frameColor) glDeleteRenderbuffers(1, &frameColor);
    if (frameTexture) glDeleteTextures(1, &frameTexture);
    if (frameDepth) glDeleteRenderbuffers(1, &frameDepth);
    frameFbo = frameColor = frameTexture = frameDepth = drawFbo = drawColor = drawDepth = 0;
    framebufferBytes = 0;
}

GpuMesh* RenderSystem::Impl::Upload(const Mesh& m, std::int64_t frame) {
    GpuMesh& g = meshes[&m];
    g.lastUsed = frame;
    if (g.vao && g.serial == m.Serial() && g.version == m.Version()) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.serial = m.Serial();
    g.version = m.Version();
    const std::size_t n = m.positions.size();
    VertexLayout layout;
    layout.skinned = !m.boneWeights.empty();
    for (const Vec2& uv : m.uvs)
        if (!(std::fabs(uv.x) <= 2.0f && std::fabs(uv.y) <= 2.0f)) layout.halfUv = false;
    for (const Vec3& p : m.positions)
        if (!(std::fabs(p.x) <= 4.0f && std::fabs(p.y) <= 4.0f && std::fabs(p.z) <= 4.0f)) layout.halfPosition = false;
    const std::size_t stride = layout.Stride();
    std::vector<std::uint8_t> v(n * stride);
    auto byte = [](float f) { return std::uint8_t(Clamp01(f) * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < n; ++i) {
        std::uint8_t* o = &v[i * stride];
        const Vec3 p = m.positions[i];
        if (layout.halfPosition) {
            const std::uint16_t h[4] = {HalfOf(p.x), HalfOf(p.y), HalfOf(p.z), 0};
            std::memcpy(o, h, 8);
        } else {
            std::memcpy(o, &p.x, 12);
        }
        const std::uint32_t normal = PackNormal(i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0});
        std::memcpy(o + layout.Normal(), &normal, 4);
        Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        const std::uint8_t colour[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
        std::memcpy(o + layout.Colour(), colour, 4);
        Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{};
        if (layout.halfUv) {
            const std::uint16_t h[2] = {HalfOf(uv.x), HalfOf(uv.y)};
            std::memcpy(o + layout.Uv(), h, 4);
        } else {
            std::memcpy(o + layout.Uv(), &uv.x, 8);
        }
        if (!layout.skinned) continue;
        std::uint8_t bones[4] = {0, 0, 0, 0}, weights[4] = {255, 0, 0, 0};
        if (i < m.boneIndices.size() && i < m.boneWeights.size()) {
            float sum = 0;
            int largest = 0;
            for (int k = 0; k < 4; ++k) {
                std::uint8_t b = m.boneIndices[i][std::size_t(k)];
                bones[k] = b < SkinnedMeshRenderer::MaxBones ? b : 0;
                const float w = m.boneWeights[i][std::size_t(k)];
                weights[k] = byte(w);
                sum += w;
                if (w > m.boneWeights[i][std::size_t(largest)]) largest = k;
            }
            // Weights that sum to one still do in bytes: the largest takes the rounding.
            if (std::fabs(sum - 1.0f) < 0.01f)
                weights[largest] = std::uint8_t(int(weights[largest]) + 255 -
                                                (int(weights[0]) + weights[1] + weights[2] + weights[3]));
        }
        std::memcpy(o + layout.Bones(), bones, 4);
        std::memcpy(o + layout.Bones() + 4, weights, 4);
    }
    // 16-bit indices where every vertex can be named so.
    g.indexType = n <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    std::vector<std::uint32_t> idx;
    g.submeshes.clear();
    for (const auto& sub : m.submeshes) {
        std::size_t first = idx.size();
        for (std::uint32_t i : sub) idx.push_back(i < n ? i : 0);
        g.submeshes.push_back({first, sub.size() - sub.size() % 3});
    }
    std::vector<std::uint16_t> idx16;
    if (g.indexType == GL_UNSIGNED_SHORT) idx16.assign(idx.begin(), idx.end());
    const std::size_t indexBytes = g.indexType == GL_UNSIGNED_SHORT ? idx16.size() * 2 : idx.size() * 4;
    meshBytes += std::int64_t(v.size() + indexBytes) - g.bytes;
    g.bytes = std::int64_t(v.size() + indexBytes);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size()), v.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes),
                 g.indexType == GL_UNSIGNED_SHORT ? static_cast<const void*>(idx16.data()) : idx.data(), GL_STATIC_DRAW);
    auto attr = [stride](GLuint loc, GLint count, GLenum type, GLboolean norm, std::size_t off) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, count, type, norm, GLsizei(stride), reinterpret_cast<void*>(off));
    };
    attr(0, 3, layout.halfPosition ? GL_HALF_FLOAT : GL_FLOAT, GL_FALSE, 0);
    attr(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, layout.Normal());
    attr(2, 2, layout.halfUv ? GL_HALF_FLOAT : GL_FLOAT, GL_FALSE, layout.Uv());
    attr(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, layout.Colour());
    if (layout.skinned) {
        attr(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, layout.Bones());
        attr(5, 4, GL_UNSIGNED_BYTE, GL_TRUE, layout.Bones() + 4);
    } else {
        glDisableVertexAttribArray(4);
        glDisableVertexAttribArray(5);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(6 + k);
        glVertexAttribDivisor(6 + k, 1);
    }
    glBindVertexArray(0);
    return &g;
}

// A frame's preparation, step by step: the arenas emptied, then per camera
// by depth its pass set up, its renderers culled, its opaque queue sorted
// and instanced and its blended queue (with the camera drawables) recorded,
// then the overlay recorded.
void RenderSystem::Impl::Prepare(std::int64_t frame, int w, int h) {
    BeginFrame();
    // A copy: a will-render listener may enable or disable renderers.
    if (listenedOnly) renderers = Renderer::Listened();
    else renderers = Renderer::All();
    // Culling only for listeners, there is nothing to ask the drawables
    // (canvases, particles, debug lines): none of them has listeners.
    std::vector<CameraDrawable*> drawables;
    if (!listenedOnly) drawables = DrawRegistry::CameraDrawables();
    // Each renderer's bounds (and a skinned one's matrices) are taken once a
    // frame, by the first camera that looks at it.
    bounds.assign(renderers.size(), Bounds{});
    for (Camera* cam : Camera::AllByDepth()) {
        Pass pass = CameraPass(*cam, w, h);
        ++stats.cameras;
        CullRenderers(pass, frame);
        RecordOpaque(pass);
        RecordBlended(pass, drawables, w, h);
        passes.push_back(std::move(pass));
    }
    RecordOverlay(w, h);
}

void RenderSystem::Impl::BeginFrame() {
    instances.clear();
    bones.clear();
    dynVerts.clear();
    dynVertCount = 0;
    meshCmds.clear();
    dynCmds.clear();
    passes.clear();
    skinCache.clear();
    instances.push_back(Mat4::Identity());   // instance 0: skinned meshes carry their bones instead
    stats = RenderStats();
    if (!defaultMaterial) defaultMaterial = std::make_shared<Material>();
}

Pass RenderSystem::Impl::CameraPass(const Camera& cam, int w, int h) {
    Pass pass;
    pass.camera = &cam;
    pass.vx = int(cam.m_Rect.x * float(w)), pass.vy = int(cam.m_Rect.y * float(h));
    pass.vw = std::max(1, int(cam.m_Rect.z * float(w))), pass.vh = std::max(1, int(cam.m_Rect.w * float(h)));
    pass.projection = cam.ProjectionMatrix(float(pass.vw) / float(pass.vh));
    pass.viewProj = pass.projection * cam.ViewMatrix();
    pass.eye = cam.GetTransform().GetPosition();
    pass.clear = cam.m_ClearFlags;
    pass.background = cam.m_BackgroundColor;
    pass.keepDepth = cam.m_DepthTexture;
    pass.forward = cam.Forward();
    return pass;
}

// The renderers the pass's camera sees, into the opaque and blended lists:
// bounds taken (once a frame), frustum test, will-render listeners, the
// level of detail by height on screen, one item per submesh.
void RenderSystem::Impl::CullRenderers(const Pass& pass, std::int64_t frame) {
    ENG_PROFILE_SCOPE("Render.Cull");
    const Camera& cam = *pass.camera;
    FrustumPlane planes[6];
    FrustumPlanes(pass.viewProj, planes);
    opaque.clear();
    blended.clear();
    // A blended material that writes depth, with nothing translucent in
    // its colour, texture or vertices, looks the same drawn opaque (the
    // depth test hides what it covers in any order), and costs far less
    // among the opaque geometry: front to back, no blending.
    auto drawsBlended = [](const Material& mat, const Mesh& mesh) {
        if (!mat.IsBlended()) return false;
        return mat.IsAdditive() || !mat.GetDepthWrite() || mat.GetColor().a < 1.0f || mat.GetTexture() ||
               mesh.HasTranslucentColors();
    };
    for (std::size_t ri = 0; ri < renderers.size(); ++ri) {
        Renderer* r = renderers[ri];
        if (listenedOnly && r->WillRenderListeners().empty()) continue;
        if (!r->IsActiveAndEnabled() || !cam.SeesLayer(r->GetGameObject().GetLayer())) continue;
        const Bounds& b = TakeBounds(ri, *r);
        const Mesh* mesh = b.mesh;
        if (!mesh) continue;
        const Vec3 lo = b.lo, hi = b.hi;
        if (!BoxInFrustum(planes, lo, hi)) continue;
        if (!r->WillRenderListeners().empty()) {
            std::vector<WillRenderListener*> ls = r->WillRenderListeners();
            for (WillRenderListener* l : ls) l->OnWillRenderObject(cam);
        }
        r->MarkDrawn(frame);
        ++stats.visibleRenderers;
        const SkinnedMeshRenderer* skin = r->AsSkinned();
        if (skin && (mesh->boneWeights.empty() || mesh->bindPoses.empty())) skin = nullptr;
        std::size_t bone0 = bones.size(), boneN = 0;
        if (skin && gl) {
            boneN = b.skinN;
            bones.insert(bones.end(), skinCache.begin() + std::ptrdiff_t(b.skin0),
                         skinCache.begin() + std::ptrdiff_t(b.skin0 + b.skinN));
        }
        float dist = Dot((lo + hi) * 0.5f - pass.eye, pass.forward);
        mesh = r->DrawnMeshAt(ScreenHeightFraction(pass.projection, lo, hi, dist) * float(pass.vh));
        if (!mesh || mesh->positions.empty() || mesh->submeshes.empty()) continue;
        const auto& mats = r->m_Materials;
        for (std::size_t s = 0; s < mesh->submeshes.size(); ++s) {
            const Material* mat = mats.empty() ? nullptr : mats[std::min(s, mats.size() - 1)].get();
            if (!mat) mat = defaultMaterial.get();
            DrawItem it{mesh, int(s), mat, mat->GetRenderQueue(), dist, &r->GetTransform().GetLocalToWorld(), skin,
                        bone0, boneN};
            if (drawsBlended(*mat, *mesh)) {
                blended.push_back(it);
                continue;
            }
            // Solid blended ones go front to back together after the opaque queues: their own
            // queues only ordered their blending.
            if (mat->IsBlended()) it.queue = RenderQueue::Transparent;
            opaque.push_back(it);
        }
    }
}

// Renderer ri's culling data for this frame, worked out by the first camera that asks.
const RenderSystem::Impl::Bounds& RenderSystem::Impl::TakeBounds(std::size_t ri, const Renderer& r) {
    Bounds& b = bounds[ri];
    if (b.taken) return b;
    b.taken = true;
    b.mesh = r.DrawnMesh();
    const SkinnedMeshRenderer* skin = r.AsSkinned();
    if (!b.mesh || b.mesh->positions.empty() || b.mesh->submeshes.empty()) {
        b.mesh = nullptr;
    } else if (skin && !b.mesh->bindPoses.empty()) {
        // A skinned mesh's bounds come from its bone matrices, which also serve its draw.
        b.skin0 = skinCache.size();
        skin->SkinMatrices(boneScratch);
        skinCache.insert(skinCache.end(), boneScratch.begin(), boneScratch.end());
        b.skinN = boneScratch.size();
        SkinnedMeshRenderer::SkinnedBounds(*b.mesh, boneScratch, b.lo, b.hi);
    } else {
        r.WorldBoundsOf(b.mesh, b.lo, b.hi);
    }
    return b;
}

// Without GL the commands are only counted: no instance or bone data.
void RenderSystem::Impl::AddMeshCmd(Pass& pass, const DrawItem& it, std::size_t inst0, std::size_t instN,
                                    bool blendedPart) {
    MeshCmd c{it.mesh, it.submesh, it.mat, it.queue, inst0, instN};
    c.blended = blendedPart;
    if (it.skin) {
        c.bone0 = it.bone0;
        c.boneN = it.boneN;
        c.inst0 = 0;
        c.instN = 1;
    }
    meshCmds.push_back(c);
    pass.cmds.push_back({false, meshCmds.size() - 1});
}

// Opaque: repeated mesh+material pairs become one instanced draw; draws go front to back.
void RenderSystem::Impl::RecordOpaque(Pass& pass) {
    ENG_PROFILE_SCOPE("Render.Opaque");
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if ((a.skin != nullptr) != (b.skin != nullptr)) return a.skin == nullptr;
        if (a.mat != b.mat) return a.mat < b.mat;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        return a.dist < b.dist;
    });
    struct Group {
        std::size_t first, count;
        int queue;
        float dist;
    };
    std::vector<Group> groups;
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        if (!opaque[i].skin)
            while (j < opaque.size() && !opaque[j].skin && opaque[j].mat == opaque[i].mat &&
                   opaque[j].mesh == opaque[i].mesh && opaque[j].submesh == opaque[i].submesh &&
                   opaque[j].queue == opaque[i].queue)
                ++j;
        groups.push_back({i, j - i, opaque[i].queue, opaque[i].dist});
        i = j;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.dist < b.dist;
    });
    for (const Group& g : groups) {
        std::size_t inst0 = instances.size();
        if (gl)
            for (std::size_t k = 0; k < g.count; ++k) instances.push_back(*opaque[g.first + k].model);
        if (g.count > 1) ++stats.instancedBatches;
        AddMeshCmd(pass, opaque[g.first], inst0, g.count, false);
    }
}

// Blended renderers and camera drawables: by queue, then back to front.
void RenderSystem::Impl::RecordBlended(Pass& pass, const std::vector<CameraDrawable*>& drawables, int w, int h) {
    ENG_PROFILE_SCOPE("Render.Blended");
    struct Blended {
        int queue;
        float dist;
        const DrawItem* item;
        CameraDrawable* drawable;
    };
    std::vector<Blended> order;
    for (const DrawItem& it : blended) order.push_back({it.queue, it.dist, &it, nullptr});
    for (CameraDrawable* d : drawables)
        if (pass.camera->SeesLayer(d->DrawLayer()))
            order.push_back({d->RenderQueue(), Dot(d->SortPosition() - pass.eye, pass.forward), nullptr, d});
    std::stable_sort(order.begin(), order.end(), [](const Blended& a, const Blended& b) {
        return a.queue != b.queue ? a.queue < b.queue : a.dist > b.dist;
    });
    RecordingContext ctx(*this, pass, w, h);
    for (const Blended& b : order) {
        if (b.item) {
            std::size_t inst0 = instances.size();
            if (gl) instances.push_back(*b.item->model);
            AddMeshCmd(pass, *b.item, inst0, 1, true);
        } else {
            b.drawable->Draw(ctx);
        }
    }
}

// The overlay: screen pixels, origin bottom left, after every camera.
void RenderSystem::Impl::RecordOverlay(int w, int h) {
    ENG_PROFILE_SCOPE("Render.OverlayRecord");
    Pass overlay;
    overlay.viewProj = Mat4::OrthoOffCenter(0, float(w), 0, float(h), -1, 1);
    overlay.vw = w, overlay.vh = h;
    std::vector<OverlayDrawable*> ov;
    if (!listenedOnly) ov = DrawRegistry::OverlayDrawables();
    std::stable_sort(ov.begin(), ov.end(),
                     [](const OverlayDrawable* a, const OverlayDrawable* b) { return a->OverlayOrder() < b->OverlayOrder(); });
    RecordingContext octx(*this, overlay, w, h);
    for (OverlayDrawable* d : ov) d->DrawOverlay(octx);
    passes.push_back(std::move(overlay));
}

// Resolves the pass's depth (its viewport) into the camera's depth texture.
void RenderSystem::Impl::CopyDepth(const Camera& cam, const Pass& pass, std::int64_t frame) {
    DepthCopy& d = depthCopies[&cam];
    if (!d.texture || d.width != pass.vw || d.height != pass.vh) {
        if (!d.texture) {
            glGenTextures(1, &d.texture);
            glGenFramebuffers(1, &d.fbo);
        }
        d.width = pass.vw;
        d.height = pass.vh;
        glBindTexture(GL_TEXTURE_2D, d.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, d.width, d.height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.texture, 0);
        GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.fbo);
    glBlitFramebuffer(pass.vx, pass.vy, pass.vx + pass.vw, pass.vy + pass.vh, 0, 0, d.width, d.height,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    const std::int64_t pixels = std::int64_t(d.width) * d.height;
    traffic.Blit(pixels * 4 * std::max(1, samples), pixels * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    d.frame = frame;
}

// The lighting and fog every camera pass shares.
struct RenderSystem::Impl::FrameLighting {
    Vec3 lightDir;
    Color lightColor, sky, ground;
    float fog[4];   // start, 1 / (end - start), on, 0
    Color fogColor;
};

// A frame's GL work, step by step: the frame's instance and vertex data
// uploaded, then each pass begun (viewport, clears), given its uniforms,
// drawn and ended (depth copies), then the multisampled frame resolved and
// meshes nobody drew for a while forgotten.
void RenderSystem::Impl::Execute(std::int64_t frame) {
    UploadFrameData();
    const FrameLighting lighting = TakeLighting();
    GlState st;
    if (layout == FrameLayout::Surface) ClearSurfaceUnlessDrawnWhole(st);
    for (const Pass& pass : passes) {
        ENG_PROFILE_SCOPE(pass.camera ? "Render.Camera" : "Render.Overlay");
        BeginPass(pass, st);
        SetPassUniforms(pass, lighting);
        DrawPass(pass, st, frame);
        EndPass(pass, frame);
    }
    st.Scissor(false);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    // Nothing reads the frame's depth once it is drawn: a tiled GPU need not write it out.
    const GLenum depth = drawFbo == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    traffic.Invalidate(Attachment::Depth);
    Resolve();
    frameHeld = layout == FrameLayout::Surface;
    ReportGlErrors(frame);
    ForgetUnusedMeshes(frame);
}

void RenderSystem::Impl::UploadFrameData() {
    ENG_PROFILE_SCOPE("Render.Upload");
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glFrontFace(GL_CW);   // meshes wind clockwise seen from the front
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Mat4)), instances.data(), GL_STREAM_DRAW);
    if (!dynVerts.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynVerts.size() * sizeof(DrawVertex)), dynVerts.data(), GL_STREAM_DRAW);
    }
    if (!white) white = Texture::Solid(Color::White());
}

RenderSystem::Impl::FrameLighting RenderSystem::Impl::TakeLighting() const {
    FrameLighting l;
    const Light* light = Light::Main();
    l.lightDir = light ? light->Direction() : Vec3{0.35f, -0.8f, 0.45f}.Normalized();
    l.lightColor = light ? light->m_Color * light->m_Intensity : Color(1, 0.97f, 0.92f) * 0.65f;
    const RenderEnvironment* env = RenderEnvironment::Main();
    RenderEnvironment fallbackEnv;
    const RenderEnvironment& e = env ? *env : fallbackEnv;
    l.sky = e.m_AmbientSky * e.m_AmbientIntensity;
    l.ground = e.m_AmbientGround * e.m_AmbientIntensity;
    const float range = std::max(1e-3f, e.m_FogEnd - e.m_FogStart);
    l.fog[0] = e.m_FogStart, l.fog[1] = 1.0f / range, l.fog[2] = e.m_Fog ? 1.0f : 0.0f, l.fog[3] = 0;
    l.fogColor = e.m_FogColor;
    return l;
}

// A window's surface holds nothing worth keeping once it has been shown (a
// framebuffer of ours keeps the last frame): a frame in which something is
// drawn before a camera clears all of it starts from black.
void RenderSystem::Impl::ClearSurfaceUnlessDrawnWhole(GlState& st) {
    for (const Pass& p : passes) {
        if (p.camera && p.clear == CameraClear::SolidColor && p.vx <= 0 && p.vy <= 0 && p.vx + p.vw >= width &&
            p.vy + p.vh >= height)
            return;
        if (!p.cmds.empty()) break;
    }
    traffic.Bind(drawFbo);
    st.Scissor(false);
    st.Depth(true, true);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    traffic.Clear(Attachment::Colour, true);
    traffic.Clear(Attachment::Depth, true);
}

// The pass's viewport, and a camera's clears inside it.
void RenderSystem::Impl::BeginPass(const Pass& pass, GlState& st) {
    traffic.Bind(drawFbo);
    glViewport(pass.vx, pass.vy, pass.vw, pass.vh);
    if (pass.camera && pass.clear != CameraClear::Nothing) {
        st.Scissor(true);
        glScissor(pass.vx, pass.vy, pass.vw, pass.vh);
        st.Depth(true, true);
        const bool whole = pass.vx <= 0 && pass.vy <= 0 && pass.vx + pass.vw >= width && pass.vy + pass.vh >= height;
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        traffic.Clear(Attachment::Depth, whole);
        if (pass.clear == CameraClear::SolidColor) {
            glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
            bits |= GL_COLOR_BUFFER_BIT;
            traffic.Clear(Attachment::Colour, whole);
        }
        glClear(bits);
    }
    st.Scissor(false);
}

void RenderSystem::Impl::SetPassUniforms(const Pass& pass, const FrameLighting& l) {
    for (const RenderProgram* p : {&lit, &skinned}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, pass.viewProj.m);
        glUniform3f(p->lightDir, l.lightDir.x, l.lightDir.y, l.lightDir.z);
        glUniform3f(p->lightColor, l.lightColor.r, l.lightColor.g, l.lightColor.b);
        glUniform3f(p->ambSky, l.sky.r, l.sky.g, l.sky.b);
        glUniform3f(p->ambGround, l.ground.r, l.ground.g, l.ground.b);
        glUniform3f(p->camPos, pass.eye.x, pass.eye.y, pass.eye.z);
        glUniform3f(p->camFwd, pass.forward.x, pass.forward.y, pass.forward.z);
        glUniform4f(p->fog, l.fog[0], l.fog[1], l.fog[2], l.fog[3]);
        glUniform3f(p->fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
    }
    glUseProgram(dyn.id);
    glUniformMatrix4fv(dyn.viewProj, 1, GL_FALSE, pass.viewProj.m);
}

// The pass's commands in order; the batch program is in use when it starts.
void RenderSystem::Impl::DrawPass(const Pass& pass, GlState& st, std::int64_t frame) {
    DrawCursor cur{&dyn, nullptr};
    for (const Cmd& cmd : pass.cmds) {
        if (cmd.dynamic) DrawBatch(dynCmds[cmd.index], st, cur);
        else DrawMesh(meshCmds[cmd.index], st, cur, frame);
    }
}

void RenderSystem::Impl::DrawMesh(const MeshCmd& c, GlState& st, DrawCursor& cur, std::int64_t frame) {
    GpuMesh* g = Upload(*c.mesh, frame);
    if (std::size_t(c.submesh) >= g->submeshes.size() || g->submeshes[std::size_t(c.submesh)].second == 0) return;
    const RenderProgram* p = c.boneN ? &skinned : &lit;
    if (p != cur.program) {
        glUseProgram(p->id);
        cur.program = p;
        cur.material = nullptr;
    }
    const Material& m = *c.material;
    if (&m != cur.material) {
        Color col = m.GetColor();
        glUniform4f(p->color, col.r, col.g, col.b, col.a);
        glUniform1f(p->lit, m.GetShading() == ShadingModel::Lit ? 1.0f : 0.0f);
        glUniform1f(p->gloss, m.GetFloat("_Glossiness", 0.35f));
        // Backgrounds (sky walls) are the far colour themselves: no fog on them.
        glUniform1f(p->fogged, m.GetRenderQueue() < RenderQueue::Geometry ? 0.0f : 1.0f);
        glActiveTexture(GL_TEXTURE0);
        const Texture* t = m.GetTexture() ? m.GetTexture().get() : white.get();
        t->BindableName();
        glUniform1f(p->hasTex, m.GetTexture() ? 1.0f : 0.0f);
        cur.material = &m;
    }
    st.Blend(c.blended ? (m.IsAdditive() ? 2 : 1) : 0);
    st.Depth(true, !c.blended || m.GetDepthWrite());
    st.Cull(!m.IsDoubleSided());
    if (c.boneN) glUniformMatrix4fv(p->bones, GLsizei(c.boneN), GL_FALSE, bones[c.bone0].m);
    glBindVertexArray(g->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(6 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<void*>(c.inst0 * sizeof(Mat4) + k * 16));
    auto [first, count] = g->submeshes[std::size_t(c.submesh)];
    const std::size_t indexBytes = g->indexType == GL_UNSIGNED_SHORT ? 2 : 4;
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(count), g->indexType, reinterpret_cast<void*>(first * indexBytes),
                            GLsizei(c.instN));
    traffic.Draw(true, true);
    ++stats.drawCalls;
    stats.triangles += std::int64_t(count / 3 * c.instN);
}

void RenderSystem::Impl::DrawBatch(const DynCmd& c, GlState& st, DrawCursor& cur) {
    if (cur.program != &dyn) {
        glUseProgram(dyn.id);
        cur.program = &dyn;
    }
    glUniformMatrix4fv(dyn.model, 1, GL_FALSE, c.model.m);
    glActiveTexture(GL_TEXTURE0);
    (c.texture ? c.texture : white.get())->BindableName();
    cur.material = nullptr;
    st.Blend(c.blend == DrawBlend::Opaque ? 0 : (c.blend == DrawBlend::Additive ? 2 : 1));
    st.Depth(c.depthTest, c.depthWrite);
    st.Cull(false);
    if (c.clip[2] > 0) {
        st.Scissor(true);
        glScissor(c.clip[0], c.clip[1], c.clip[2], std::max(0, c.clip[3]));
    } else {
        st.Scissor(false);
    }
    glBindVertexArray(dynVao);
    glDrawArrays(GL_TRIANGLES, GLint(c.v0), GLsizei(c.vN));
    traffic.Draw(true, c.depthTest || c.depthWrite);
    ++stats.drawCalls;
    stats.triangles += std::int64_t(c.vN / 3);
}

void RenderSystem::Impl::EndPass(const Pass& pass, std::int64_t frame) {
    if (pass.keepDepth) CopyDepth(*pass.camera, pass, frame);
}

// The multisampled frame into the plain one (the Resolved layout; the
// others resolve on the tile or have nothing to resolve).
void RenderSystem::Impl::Resolve() {
    if (drawFbo != frameFbo) {
        ENG_PROFILE_SCOPE("Render.Resolve");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        const std::int64_t pixels = std::int64_t(width) * height;
        traffic.Blit(pixels * 4 * samples, pixels * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        const GLenum colour = GL_COLOR_ATTACHMENT0;
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &colour);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
}

// RGBA8 of a rectangle of the frame. A multisampled window surface is first
// resolved into a framebuffer of its format made for the read (a resolve
// wants the same format on both sides): a driver may read one sample of each
// pixel from the surface itself (Mesa does). If the resolve is refused, the
// surface is read as it is.
void RenderSystem::Impl::ReadRect(int x, int y, int w, int h, std::uint8_t* rgba) {
    GLuint fbo = 0, colour = 0;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo);
    if (layout == FrameLayout::Surface && samples > 1) {
        while (glGetError() != GL_NO_ERROR) {}
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, surfaceAlpha ? GL_RGBA8 : GL_RGB8, width, height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        const bool resolved = glGetError() == GL_NO_ERROR;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved ? fbo : frameFbo);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &colour);
    }
}

// The frame's costs into the run's figures; window: it is shown in one.
void RenderSystem::Impl::CountFrame(bool window) {
    if (window && layout != FrameLayout::Surface) {
        // The present blit reads the frame and writes the window's surface (of the frame's size, letterboxed).
        const std::int64_t bytes = std::int64_t(width) * height * 4;
        traffic.Blit(bytes, bytes);
    }
    costs.trafficBytes.Add(traffic.EndFrame());
    costs.drawCalls.Add(stats.drawCalls);
    costs.triangles.Add(stats.triangles);
    std::int64_t fb = framebufferBytes;
    for (const auto& [cam, d] : depthCopies) fb += std::int64_t(d.width) * d.height * 4;
    costs.framebufferBytes = std::max(costs.framebufferBytes, fb);
    costs.textureBytes = std::max(costs.textureBytes, Texture::GpuBytes());
    costs.meshBytes = std::max(costs.meshBytes, meshBytes);
    costs.frameLayout = LayoutName(layout);
    costs.samples = samples;
}

// A GL error is a renderer bug: debug builds say so once per kind, loudly.
void RenderSystem::Impl::ReportGlErrors(std::int64_t frame) {
#ifndef NDEBUG
    for (GLenum err = glGetError(); err != GL_NO_ERROR; err = glGetError()) {
        static std::vector<GLenum> reported;
        if (std::find(reported.begin(), reported.end(), err) != reported.end()) continue;
        reported.push_back(err);
        Log::Error("renderer: GL error 0x", std::hex, err, std::dec, " in frame ", frame);
    }
#else
    (void)frame;
#endif
}

// Forgets meshes not drawn for a while (their owners may be gone).
void RenderSystem::Impl::ForgetUnusedMeshes(std::int64_t frame) {
    if (frame % 120 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.lastUsed > 240) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            meshBytes -= it->second.bytes;
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

RenderSystem::RenderSystem(Platform& platform, const PlatformOptions& options)
    : m_Platform(platform), m_Options(options), m_Impl(std::make_unique<Impl>()) {
    m_Impl->gl = platform.HasGl();
    m_Impl->listenedOnly = !m_Impl->gl && options.cullListenedOnly;
    SetDebugOverlay(options.debugOverlay);
    if (m_Impl->gl) {
        platform.MakeCurrent();
        const bool window = platform.Mode() == PlatformMode::Window;
        m_Impl->InitGl(platform.FrameWidth(), platform.FrameHeight(),
                       options.msaa >= 0 ? options.msaa : platform.FrameSamples(), window);
        if (m_Impl->glReady)
            m_Impl->PlaceFrame(window, platform.WindowPixelsWidth(), platform.WindowPixelsHeight(), true);
    }
}

// Creates and registers the overlay, or removes and destroys it; a call that changes nothing is
// harmless. The registry holds a plain pointer, so the overlay must be taken out before it is
// destroyed.
void RenderSystem::SetDebugOverlay(bool on) {
    m_DebugOverlay = on;
    if (on && !m_Overlay) {
        m_Overlay = std::make_unique<DebugOverlay>(m_Stats);
        DrawRegistry::Add(m_Overlay.get());
    } else if (!on && m_Overlay) {
        DrawRegistry::Remove(m_Overlay.get());
        m_Overlay.reset();
    }
}

RenderSystem::~RenderSystem() {
    SetDebugOverlay(false);
    m_Impl->ReleaseGl();
}

RenderSystem* RenderSystem::Current() { return World::CurrentSystem<RenderSystem>(); }
bool RenderSystem::HasGl() const { return m_Impl->gl; }
bool RenderSystem::Ready() const { return m_Impl->gl && m_Impl->glReady && m_Impl->framePlaced; }
int RenderSystem::Samples() const { return m_Impl->samples; }
void RenderSystem::RefuseSamplesAboveForTesting(int samples) { g_RefuseSamplesAbove = samples; }
void RenderSystem::UseTileResolveForTesting(const TileResolveEntryPoints* entryPoints) {
    g_TileResolveStandIn = entryPoints;
}

void RenderSystem::Render() {
    if (Input::GetKeyDown(Key::F3)) SetDebugOverlay(!m_DebugOverlay);
    const bool optionShotDue = !m_Options.screenshotPath.empty() && Time::FrameCount() == m_Options.screenshotFrame;
    const bool shotDue = !m_PendingShots.empty() || optionShotDue;
    if (!shotDue && (m_DrawOnlyForShots || Time::FrameCount() % m_DrawEvery != 0)) return;
    ++m_Frame;
    Renderer::SetLastRenderFrame(m_Frame);
    auto t0 = Clock::now();
    {
        ENG_PROFILE_SCOPE("Render.Prepare");
        m_Impl->Prepare(m_Frame, m_Platform.FrameWidth(), m_Platform.FrameHeight());
    }
    double prepMs = MsSince(t0);
    double glMs = 0;
    if (m_Impl->gl && m_Impl->glReady) {
        // A resized window, or a camera that keeps its depth, can move the frame in or out of the window's surface.
        const bool keepsDepth =
            std::any_of(m_Impl->passes.begin(), m_Impl->passes.end(), [](const Pass& p) { return p.keepDepth; });
        m_Impl->PlaceFrame(m_Platform.Mode() == PlatformMode::Window, m_Platform.WindowPixelsWidth(),
                           m_Platform.WindowPixelsHeight(), !keepsDepth);
    }
    if (Ready()) {
        ENG_PROFILE_SCOPE("Render.Execute");
        auto t1 = Clock::now();
        m_Impl->Execute(m_Frame);
        glMs = MsSince(t1);
    } else {
        // No GL: count what would have been drawn.
        for (const Pass& p : m_Impl->passes) m_Impl->stats.drawCalls += int(p.cmds.size());
    }
    m_Stats = m_Impl->stats;
    m_Stats.cpuMs = prepMs;
    m_Stats.glMs = glMs;

    if (m_Impl->gl) {
        if (optionShotDue) SaveScreenshot(m_Options.screenshotPath);
        for (const std::string& shot : m_PendingShots) SaveScreenshot(shot);
        m_PendingShots.clear();
        if (Ready()) m_Impl->CountFrame(m_Platform.Mode() == PlatformMode::Window);
        m_PresentDue = true;
    } else if (!m_PendingShots.empty() || optionShotDue) {
        Log::Warn("screenshot not written: rendering is off (--no-render)");
        m_PendingShots.clear();
    }
}

// Shown at the end of the frame, so that what runs at its end (a screenshot
// key's routine) still reads it: a frame drawn into the window's surface is
// gone from it after the swap.
void RenderSystem::EndFrame() {
    if (!m_PresentDue) return;
    m_PresentDue = false;
    // In a window the swap waits for the frame's rasterising (software GL) or the GPU.
    ENG_PROFILE_SCOPE("Render.Present");
    m_Platform.Present(m_Impl->frameFbo);
    m_Impl->frameHeld = false;
}

const RenderCosts& RenderSystem::Costs() const { return m_Impl->costs; }

// Returns 0, leaving width and height untouched, unless the camera's depth was copied in the
// current frame. The frame number moves on before Prepare, so the answer is 0 from then until that
// camera's pass has run. width and height may be null.
std::uint32_t RenderSystem::CameraDepthTexture(const Camera& camera, int* width, int* height) const {
    auto it = m_Impl->depthCopies.find(&camera);
    if (it == m_Impl->depthCopies.end() || it->second.frame != m_Frame) return 0;
    if (width) *width = it->second.width;
    if (height) *height = it->second.height;
    return it->second.texture;
}

// Only queued here; the file is written at the end of the next Render.
void RenderSystem::RequestScreenshot(std::string path) { m_PendingShots.push_back(std::move(path)); }

bool RenderSystem::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!FrameReadable()) return false;
    width = m_Impl->width;
    height = m_Impl->height;
    rgba.resize(std::size_t(width) * height * 4);
    m_Impl->ReadRect(0, 0, width, height, rgba.data());
    return true;
}

bool RenderSystem::ReadPixel(int x, int y, std::uint8_t rgba[4]) {
    if (!FrameReadable() || x < 0 || y < 0 || x >= m_Impl->width || y >= m_Impl->height) return false;
    m_Impl->ReadRect(x, y, 1, 1, rgba);
    return true;
}

// A frame drawn into the window's surface can be read until it is shown.
bool RenderSystem::FrameReadable() const {
    return Ready() && (m_Impl->layout != FrameLayout::Surface || m_Impl->frameHeld);
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    if (!ReadFrame(px, w, h)) {
        Log::Warn("screenshot ", path, " not written: ",
                  Ready() ? "the frame was drawn into the window and has been shown (RequestScreenshot asks for the next one)"
                          : "no rendered frame");
        ++m_ScreenshotFailures;
        return false;
    }
    std::string err;
    if (!PngFile::Write(path, px.data(), w, h, false, err)) {
        Log::Warn("screenshot ", path, " not written: ", err);
        ++m_ScreenshotFailures;
        return false;
    }
    Log::Info("screenshot ", path, " (", w, "x", h, ", frame ", Time::FrameCount(), ")");
    return true;
}

} // namespace eng
