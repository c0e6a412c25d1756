#pragma once
// Draws a skinned mesh: each vertex follows up to four bones (objects whose
// world matrices, times the mesh's bind poses, move it), skinned on the GPU;
// blend shapes add their deltas scaled by weights from 0 to 100 before
// skinning. Bones are held by handle; a missing bone leaves its vertices at
// the bind pose. Levels of detail: coarser meshes of the same skeleton (same
// bind poses, same blend shapes by index), each drawn while the renderer is
// shorter on screen than its limit in pixels, so far characters, and all of
// them in a small frame, cost a fraction of near ones. Main thread only.
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/render/Renderer.h"

namespace eng {

class GameObject;

class SkinnedMeshRenderer : public Renderer {
    ENG_COMPONENT(SkinnedMeshRenderer)
    ENG_COMPONENT_BASE(Renderer)
public:
    static void Describe(TypeBuilder<SkinnedMeshRenderer>& t);
    // Most bones a mesh may use: their matrices must fit the 256 vertex
    // uniform vectors every OpenGL ES 3.0 device has, beside the others.
    static constexpr int MaxBones = 48;

    const std::shared_ptr<Mesh>& GetMesh() const { return m_Mesh; }
    void SetMesh(std::shared_ptr<Mesh> mesh);
    // Weight of blend shape `index` (0..100); out of range: 0.
    float GetBlendShapeWeight(int index) const;
    // Clamps to 0..100; an index past the mesh's shapes warns and is ignored.
    void SetBlendShapeWeight(int index, float weight);
    int BlendShapeIndex(std::string_view name) const;

    const Mesh* DrawnMesh() const override;
    void WorldBoundsOf(const Mesh* drawn, Vec3& min, Vec3& max) const override;
    const SkinnedMeshRenderer* AsSkinned() const override { return this; }
    const Mesh* DrawnMeshAt(float screenPixels) const override;
    // Bone world matrix x bind pose per bone, for the shader.
    void SkinMatrices(std::vector<Mat4>& out) const;
    // The world bounds WorldBoundsOf gives for `mesh` (the drawn mesh) skinned
    // by `skin` (SkinMatrices' result): the mesh's box through every matrix.
    static void SkinnedBounds(const Mesh& mesh, const std::vector<Mat4>& skin, Vec3& min, Vec3& max);

    std::shared_ptr<Mesh> m_Mesh;
    std::vector<Handle<GameObject>> m_Bones;   // one per bind pose
    std::vector<float> m_BlendShapeWeights;    // by blend shape index, 0..100
    // Level k+1 is m_LodMeshes[k], drawn while the renderer is shorter than
    // m_LodScreenPixels[k] pixels (falling level by level); a level whose bones
    // differ from m_Mesh's is skipped.
    std::vector<std::shared_ptr<Mesh>> m_LodMeshes;
    std::vector<float> m_LodScreenPixels;

private:
    // A source mesh with the blend shapes applied; rebuilt when weights change.
    struct Blended {
        std::shared_ptr<Mesh> mesh;
        std::vector<float> weights;
        const Mesh* from = nullptr;
        std::uint64_t version = 0;
    };
    const Mesh* WithBlendShapes(const std::shared_ptr<Mesh>& source, Blended& cache) const;
    mutable std::vector<Blended> m_Blended;   // one per level of detail
};

} // namespace eng
