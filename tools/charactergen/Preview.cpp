/*
 * Draws a grid of posed characters into a pixel buffer with its own rasteriser and saves it as a
 * PNG. Each body's mesh, skeleton and controller are built once, then every cell with a state
 * poses a temporary object tree through an animator, takes the bone matrices from it and discards
 * it. Those matrices skin the vertices, which are lit, projected and drawn triangle by triangle
 * with a depth test. The cells share one image, and the file is written after the last one.
 */
#include "tools/charactergen/Preview.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tools/charactergen/CharacterAssets.h"
#include "tools/charactergen/CharacterClips.h"

namespace chargen {

using eng::Mat4;
using eng::Quat;

namespace {

// What the cells of one character share. Bone order must agree between skeleton and mesh, because
// bind pose b is paired with bone b.
struct Rig {
    std::shared_ptr<eng::Mesh> mesh;
    Skeleton skeleton;
    std::shared_ptr<eng::AnimatorController> controller;
};

struct Image {
    int w, h;
    std::vector<float> depth;
    std::vector<std::uint8_t> rgb;
    // Depth starts at 1e9, farther than anything drawn, so the first triangle over a pixel always
    // passes the test.
    Image(int w_, int h_) : w(w_), h(h_), depth(std::size_t(w_ * h_), 1e9f), rgb(std::size_t(w_ * h_ * 3)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A sky gradient: t runs from 0 in the top row to just under 1 in the bottom one,
                // so red goes from 150 towards 210 and stays within a byte.
                float t = float(y) / float(h);
                std::uint8_t* p = &rgb[std::size_t((y * w + x) * 3)];
                p[0] = std::uint8_t(150 + 60 * t);
                p[1] = std::uint8_t(210 + 30 * t);
                p[2] = 255;
            }
    }
};

// Screen-space vertex: pixel x, y (down), depth, colour already lit.
struct SV {
    float x, y, z;
    Color c;
};

// Fills a triangle by testing each pixel centre against the three edges. Columns run from clipX0
// up to but not including clipX1, which keeps a wide body out of the cells beside it.
void Triangle(Image& img, const SV& a, const SV& b, const SV& c, int clipX0, int clipX1) {
    float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // A triangle seen edge-on covers no pixels, and its area is the divisor below.
    if (std::fabs(area) < 1e-9f) return;
    int x0 = std::max(clipX0, int(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(clipX1 - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(img.h - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Dividing by the signed area makes the weights positive inside for either winding, so
            // the caller has to drop back faces itself.
            float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            float w2 = 1 - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            float z = w0 * a.z + w1 * b.z + w2 * c.z;
            std::size_t i = std::size_t(y * img.w + x);
            // Smaller z is nearer; at equal depth the triangle drawn first stays.
            if (z >= img.depth[i]) continue;
            img.depth[i] = z;
            Color col = a.c * w0 + b.c * w1 + c.c * w2;
            // Lit colours can pass 1 (the light sum reaches up to 1.35), so they are clamped
            // before they are narrowed to a byte.
            img.rgb[i * 3] = std::uint8_t(eng::Clamp01(col.r) * 255);
            img.rgb[i * 3 + 1] = std::uint8_t(eng::Clamp01(col.g) * 255);
            img.rgb[i * 3 + 2] = std::uint8_t(eng::Clamp01(col.b) * 255);
        }
}

bool WritePng(const std::string& file, const Image& img, std::string& error) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        error = "cannot open " + file;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so it has to be set before the
    // writing calls. The branch then releases the PNG structures and the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = "cannot write " + file;
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(img.w), png_uint_32(img.h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.h; ++y) png_write_row(png, const_cast<png_bytep>(&img.rgb[std::size_t(y * img.w * 3)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

} // namespace

bool RenderContactSheet(const std::vector<PreviewCell>& cells, int columns, int cellPixels, const std::string& file,
                        std::string& error) {
    std::map<CharacterKind, Rig> rigs;
    for (CharacterKind k : {CharacterKind::Sportswoman, CharacterKind::Sportsman}) {
        Rig r;
        r.skeleton = MakeSkeleton(k);
        r.mesh = BuildCharacterMesh(k);
        // The clips are made from the same skeleton that later supplies the bone objects.
        r.controller = MakeController(k, MakeClips(k, r.skeleton));
        rigs[k] = r;
    }

    // Rounds up so that a part-filled last row gets its space: 7 cells in 3 columns give (7 + 2) /
    // 3 = 3 rows. The column count must be above zero.
    int rows = (int(cells.size()) + columns - 1) / columns;
    Image img(columns * cellPixels, rows * cellPixels);
    eng::World world;
    for (std::size_t ci = 0; ci < cells.size(); ++ci) {
        const PreviewCell& cell = cells[ci];
        Rig& rig = rigs[cell.kind];
        // Pose the skeleton through a real animator.
        if (cell.state.empty()) continue;
        eng::GameObject& root = eng::GameObject::Create("PreviewBody");
        root.GetTransform().SetLocalPosition(cell.bodyPartsPosition);
        eng::GameObject& rigObj = eng::GameObject::Create("PreviewRig", &root.GetTransform());
        rigObj.GetTransform().SetLocalPosition(cell.bodyParts2Position);
        rigObj.GetTransform().SetLocalEulerAngles(cell.bodyParts2Euler);
        eng::GameObject& armature = eng::GameObject::Create("Armature", &rigObj.GetTransform());
        std::vector<eng::GameObject*> bones;
        for (std::size_t b = 0; b < rig.skeleton.names.size(); ++b) {
            int p = rig.skeleton.parents[b];
            // Indexing bones while it is still being filled requires each parent to come before
            // its children in the skeleton. A root, with parent -1, hangs from the armature.
            eng::Transform* parent = p < 0 ? &armature.GetTransform() : &bones[std::size_t(p)]->GetTransform();
            eng::GameObject& g = eng::GameObject::Create(rig.skeleton.names[b], parent);
            g.GetTransform().SetLocalPosition(rig.skeleton.RestLocal(int(b)));
            bones.push_back(&g);
        }
        eng::Animator& anim = rigObj.AddComponent<eng::Animator>();
        anim.SetController(rig.controller);
        if (!cell.parameter.empty()) anim.SetBool(cell.parameter, true);
        anim.Play(cell.state, cell.normalizedTime);
        // A zero time step applies the pose without moving on, so the matrices read below belong
        // to the requested moment.
        anim.Evaluate(0);

        const eng::Mesh& m = *rig.mesh;
        std::vector<Mat4> skin(m.bindPoses.size());
        // The bind pose takes a vertex from mesh space into the bone's space, and the posed bone
        // takes it on into the world. This must be read before the objects are destroyed.
        for (std::size_t b = 0; b < skin.size(); ++b) skin[b] = bones[b]->GetTransform().GetLocalToWorld() * m.bindPoses[b];
        eng::GameObject::Destroy(root);
        world.DestroyFlush();

        // Cells fill row by row: with 3 columns of 200 pixels, cell 7 starts at x = 200, y = 400.
        int cx0 = int(ci % std::size_t(columns)) * cellPixels, cy0 = int(ci / std::size_t(columns)) * cellPixels;
        float scale = float(cellPixels) / 2.1f;   // pixels per unit: a 2.1 unit tall frame
        Quat view = Quat::Euler(12, 180 + cell.yaw, 0).Inverse();   // looking at her front, a little from above
        Vec3 light = Vec3{-0.4f, 0.8f, 0.55f}.Normalized();
        float fat = cell.fat / 100.0f;
        const eng::BlendShape* shape = m.blendShapes.empty() ? nullptr : &m.blendShapes[0];
        std::vector<SV> sv(m.positions.size());
        for (std::size_t v = 0; v < m.positions.size(); ++v) {
            Vec3 p = m.positions[v], n = m.normals[v];
            if (shape) {
                // The fat shape is added before skinning, so the extra volume bends with the
                // limbs. A weight of 50 adds half of each delta.
                p += shape->deltaPositions[v] * fat;
                if (!shape->deltaNormals.empty()) n = (n + shape->deltaNormals[v] * fat).Normalized();
            }
            Vec3 wp, wn;
            for (int k = 0; k < 4; ++k) {
                float w = m.boneWeights[v][std::size_t(k)];
                // Unused influence slots have no weight; skipping them means their bone index is
                // never looked up.
                if (w <= 0) continue;
                const Mat4& M = skin[m.boneIndices[v][std::size_t(k)]];
                wp += M.MultiplyPoint3x4(p) * w;
                wn += M.MultiplyVector(n) * w;
            }
            wn = wn.Normalized();
            // The view turns about a point 0.95 units up, roughly mid-body, which lands 52% of the
            // way down the cell.
            Vec3 vp = view * (wp - Vec3{0, 0.95f, 0});
            Vec3 vn = view * wn;
            float diffuse = std::max(0.0f, Dot(wn, light));
            // The view looks along +z, so a normal facing the viewer has vn.z = -1 and gets no rim
            // light, while one at the silhouette has 0 and gets the full 0.35.
            float rim = std::pow(1.0f - std::max(0.0f, -vn.z), 3.0f) * 0.35f;
            float lightAmt = 0.45f + 0.55f * diffuse + rim;
            sv[v] = {float(cx0) + float(cellPixels) * 0.5f + vp.x * scale, float(cy0) + float(cellPixels) * 0.52f - vp.y * scale,
                     vp.z, Color{}};
            Color base = m.colors.empty() ? Color::White() : m.colors[v];
            sv[v].c = base * lightAmt;
        }
        for (std::size_t s = 0; s < m.submeshes.size(); ++s) {
            Color tint = Color::White();
            // Only the outfit submesh takes the band colour. The clamp turns the default of -1
            // into band 0.
            if (cell.kind == CharacterKind::Sportsman && s == 0) tint = MobBandColors[std::clamp(cell.bodyMaterial, 0, 5)];
            const auto& tris = m.submeshes[s];
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                SV a = sv[tris[t]], b = sv[tris[t + 1]], c = sv[tris[t + 2]];
                // Back faces: seen from the front the winding is clockwise on screen (y down: counter-clockwise).
                float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
                // Zero-area triangles pass this test and are dropped in Triangle.
                if (cross < 0) continue;
                a.c = a.c * tint;
                b.c = b.c * tint;
                c.c = c.c * tint;
                Triangle(img, a, b, c, cx0, cx0 + cellPixels);
            }
        }
    }
    return WritePng(file, img, error);
}

} // namespace chargen
