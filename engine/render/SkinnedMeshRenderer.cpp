/*
 * Chooses the mesh a skinned renderer draws and works out the bone matrices and world bounds that
 * go with it. DrawnMeshAt turns a height on screen into a level, and both it and DrawnMesh pass
 * that level's source through WithBlendShapes, which returns the source itself or a CPU-blended
 * copy kept in m_Blended. SkinMatrices pairs bones with bind poses by index, and WorldBoundsOf
 * hands its result to SkinnedBounds. The const getters write that mutable cache, so a returned
 * pointer lasts only as long as its source or cache entry.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Culling.h"
#include "engine/render/Mesh.h"

namespace eng {

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Setting("m_Mesh", &SkinnedMeshRenderer::m_Mesh)
        .Setting("m_Bones", &SkinnedMeshRenderer::m_Bones)
        .Setting("m_BlendShapeWeights", &SkinnedMeshRenderer::m_BlendShapeWeights)
        .Setting("m_LodMeshes", &SkinnedMeshRenderer::m_LodMeshes)
        .Setting("m_LodScreenPixels", &SkinnedMeshRenderer::m_LodScreenPixels);
}

void SkinnedMeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    m_Mesh = std::move(mesh);
    // Drops the blended copies of every level, so a pointer obtained from one of them must not be
    // used past this call.
    m_Blended.clear();
    if (m_Mesh && m_Mesh->bindPoses.size() > std::size_t(MaxBones))
        Log::Warn("SkinnedMeshRenderer on \"", GetGameObject().GetPath(), "\": mesh ", m_Mesh->GetPath(), " has ",
                  m_Mesh->bindPoses.size(), " bones; only the first ", MaxBones, " move");
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    return index >= 0 && index < int(m_BlendShapeWeights.size()) ? m_BlendShapeWeights[std::size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    int shapes = m_Mesh ? int(m_Mesh->blendShapes.size()) : 0;
    if (index < 0 || index >= shapes) {
        Log::Warn("SkinnedMeshRenderer on \"", GetGameObject().GetPath(), "\": no blend shape ", index, " (the mesh has ",
                  shapes, ")");
        return;
    }
    // The list grows only as far as the highest index set, filled with zeros: shape 5 on an empty
    // list makes six entries. Readers treat shapes past its end as weight 0.
    if (int(m_BlendShapeWeights.size()) <= index) m_BlendShapeWeights.resize(std::size_t(index) + 1, 0.0f);
    m_BlendShapeWeights[std::size_t(index)] = Clamp(weight, 0.0f, 100.0f);
}

int SkinnedMeshRenderer::BlendShapeIndex(std::string_view name) const {
    if (!m_Mesh) return -1;
    for (std::size_t i = 0; i < m_Mesh->blendShapes.size(); ++i)
        if (m_Mesh->blendShapes[i].name == name) return int(i);
    return -1;
}

const Mesh* SkinnedMeshRenderer::DrawnMesh() const {
    // Slot 0 caches m_Mesh; slot k caches m_LodMeshes[k - 1].
    if (m_Blended.empty()) m_Blended.resize(1);
    return WithBlendShapes(m_Mesh, m_Blended[0]);
}

const Mesh* SkinnedMeshRenderer::DrawnMeshAt(float screenPixels) const {
    const int levels = 1 + int(m_LodMeshes.size());
    int lod = SelectLod(screenPixels, m_LodScreenPixels.data(), int(m_LodScreenPixels.size()), levels);
    // A level that cannot follow the same bones falls back to the next finer one.
    while (lod > 0) {
        const std::shared_ptr<Mesh>& m = m_LodMeshes[std::size_t(lod - 1)];
        // Only the number of bind poses is compared, so a coarser mesh must also list its bones in
        // the same order: SkinMatrices takes the poses from m_Mesh whatever level is drawn.
        if (m_Mesh && m && !m->positions.empty() && m->bindPoses.size() == m_Mesh->bindPoses.size()) break;
        --lod;
    }
    if (lod == 0) return DrawnMesh();
    // Growing the vector moves the entries but not the meshes they point to, so pointers returned
    // for other levels stay valid.
    if (m_Blended.size() < std::size_t(levels)) m_Blended.resize(std::size_t(levels));
    return WithBlendShapes(m_LodMeshes[std::size_t(lod - 1)], m_Blended[std::size_t(lod)]);
}

const Mesh* SkinnedMeshRenderer::WithBlendShapes(const std::shared_ptr<Mesh>& source, Blended& cache) const {
    if (!source) return nullptr;
    bool any = false;
    for (std::size_t i = 0; i < m_BlendShapeWeights.size() && i < source->blendShapes.size(); ++i)
        any |= m_BlendShapeWeights[i] > 0.0f;
    // With no positive weight the shared source is drawn directly, and no copy is made.
    if (!any) return source.get();
    // The address alone does not prove the copy current: the source may have been edited in place,
    // or a new mesh may sit at a freed one's address.
    bool sameSource = cache.mesh && cache.from == source.get() && cache.version == source->Version() &&
                      cache.mesh->VertexCount() == source->VertexCount();
    if (sameSource && cache.weights == m_BlendShapeWeights) return cache.mesh.get();
    if (!sameSource) {
        cache.mesh = std::make_shared<Mesh>(*source);
        // The deltas end up in the copy's vertices, so it needs no shapes of its own.
        cache.mesh->blendShapes.clear();
        cache.from = source.get();
        cache.version = source->Version();
    }
    // Deltas at weight 100, scaled, on top of the source mesh.
    Mesh& out = *cache.mesh;
    // Each rebuild starts from the source's vertices; adding to the previous result would pile up
    // deltas from old weights.
    out.positions = source->positions;
    out.normals = source->normals;
    bool normalsChanged = false;
    for (std::size_t s = 0; s < m_BlendShapeWeights.size() && s < source->blendShapes.size(); ++s) {
        // A weight of 50 gives 0.5, so a delta of (0, 2, 0) lifts its vertex by 1; a weight of 250
        // counts as 100.
        float w = Clamp(m_BlendShapeWeights[s], 0.0f, 100.0f) / 100.0f;   // data files may say anything
        if (w <= 0) continue;
        const BlendShape& b = source->blendShapes[s];
        for (std::size_t i = 0; i < b.deltaPositions.size() && i < out.positions.size(); ++i)
            out.positions[i] += b.deltaPositions[i] * w;
        for (std::size_t i = 0; i < b.deltaNormals.size() && i < out.normals.size(); ++i) {
            out.normals[i] += b.deltaNormals[i] * w;
            normalsChanged = true;
        }
    }
    if (normalsChanged)
        for (Vec3& n : out.normals) n = n.Normalized();
    // The copy keeps its address from one set of weights to the next, so the pointer alone cannot
    // show that its vertices are new.
    out.MarkChanged();
    cache.weights = m_BlendShapeWeights;
    return cache.mesh.get();
}

void SkinnedMeshRenderer::SkinMatrices(std::vector<Mat4>& out) const {
    out.clear();
    if (!m_Mesh) return;
    const Mat4& self = GetTransform().GetLocalToWorld();
    std::size_t n = std::min<std::size_t>(m_Mesh->bindPoses.size(), MaxBones);
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* bone = i < m_Bones.size() ? m_Bones[i].Get() : nullptr;
        // Every bind pose gets an entry, even without a bone, so that matrix i stays bone i. The
        // renderer's own matrix leaves those vertices in their bind pose, placed with the object.
        out.push_back(bone ? bone->GetTransform().GetLocalToWorld() * m_Mesh->bindPoses[i] : self);
    }
}

void SkinnedMeshRenderer::WorldBoundsOf(const Mesh* mesh, Vec3& lo, Vec3& hi) const {
    if (!mesh || mesh->bindPoses.empty()) {
        Renderer::WorldBoundsOf(mesh, lo, hi);
        return;
    }
    std::vector<Mat4> mats;
    SkinMatrices(mats);
    SkinnedBounds(*mesh, mats, lo, hi);
}

void SkinnedMeshRenderer::SkinnedBounds(const Mesh& mesh, const std::vector<Mat4>& skin, Vec3& lo, Vec3& hi) {
    // The box through each matrix, as the lowest and highest of its eight
    // transformed corners. Each output row is a sum of one term per input
    // axis, and a rounded sum only grows with its terms, so the lowest corner
    // of a row takes, axis by axis, the end that makes that term lowest: the
    // same value as trying all eight corners, with two corners per row.
    const Vec3 a = mesh.boundsMin, b = mesh.boundsMax;
    // The first matrix sets the box and later ones widen it; an empty `skin` leaves lo and hi as
    // the caller had them.
    bool first = true;
    for (const Mat4& m : skin) {
        Vec3 bl, bh;
        for (int r = 0; r < 3; ++r) {
            const bool px = m.m[r] >= 0, py = m.m[4 + r] >= 0, pz = m.m[8 + r] >= 0;
            // With a factor of -2 and x running from 1 to 3, the lowest term takes b.x and gives
            // -6, and the highest takes a.x and gives -2. Elements 12 to 14 are the translation.
            bl[r] = m.m[r] * (px ? a.x : b.x) + m.m[4 + r] * (py ? a.y : b.y) + m.m[8 + r] * (pz ? a.z : b.z) + m.m[12 + r];
            bh[r] = m.m[r] * (px ? b.x : a.x) + m.m[4 + r] * (py ? b.y : a.y) + m.m[8 + r] * (pz ? b.z : a.z) + m.m[12 + r];
        }
        if (first) {
            lo = bl;
            hi = bh;
            first = false;
            continue;
        }
        lo = {std::min(lo.x, bl.x), std::min(lo.y, bl.y), std::min(lo.z, bl.z)};
        hi = {std::max(hi.x, bh.x), std::max(hi.y, bh.y), std::max(hi.z, bh.z)};
    }
}

} // namespace eng
