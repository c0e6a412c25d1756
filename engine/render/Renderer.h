#pragma once
// Base of components that draw a mesh with materials (one per submesh; the
// last repeats). Shared materials are used as they are; GetMaterial() makes
// this renderer's own copy on first call. Renderers register while enabled
// and are drawn by every camera whose culling mask has their object's layer.
// Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Camera;
class Material;
class Mesh;
class SkinnedMeshRenderer;

// Told each time a camera is about to draw a renderer (after culling), on
// the main thread inside the Render phase. The listener registers with the
// renderer and must remove itself before it dies (OnDisable is the place).
class WillRenderListener {
public:
    virtual ~WillRenderListener() = default;
    virtual void OnWillRenderObject(const Camera& camera) = 0;
};

class Renderer : public Component {
    ENG_COMPONENT(Renderer)
public:
    static void Describe(TypeBuilder<Renderer>& t);
    // Leaves the registry even when freed without OnDisable (the world shutting down).
    ~Renderer() override;

    // Materials as assigned (possibly shared with other renderers).
    const std::shared_ptr<Material>& GetSharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return m_Materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    // This renderer's own copy of its first material (made on first call; a
    // white material if it had none). Changing it changes this renderer only.
    Material& GetMaterial();
    Material& GetMaterial(std::size_t index);

    // The mesh drawn this frame (nullptr: nothing to draw).
    virtual const Mesh* DrawnMesh() const { return nullptr; }
    // The mesh to draw where the renderer is screenPixels tall on screen (its
    // bounds' largest side, see Culling.h); renderers with levels of detail
    // pick a coarser one.
    virtual const Mesh* DrawnMeshAt(float screenPixels) const {
        (void)screenPixels;
        return DrawnMesh();
    }
    // World-space bounds for culling.
    void WorldBounds(Vec3& min, Vec3& max) const { WorldBoundsOf(DrawnMesh(), min, max); }
    // The same for `drawn`, this frame's DrawnMesh() (the renderer asks for it once).
    virtual void WorldBoundsOf(const Mesh* drawn, Vec3& min, Vec3& max) const;
    // This renderer as a skinned one (nullptr: it is not); cheaper than a cast.
    virtual const SkinnedMeshRenderer* AsSkinned() const { return nullptr; }
    // Drawn by any camera in the last rendered frame.
    bool IsVisible() const;
    // The last rendered frame was the world's previous frame, so IsVisible
    // tells what was on screen a frame ago (not so when frames are skipped:
    // headless screenshots, --draw-every).
    static bool VisibilityIsCurrent();

    void AddWillRenderListener(WillRenderListener* l);
    void RemoveWillRenderListener(WillRenderListener* l);
    const std::vector<WillRenderListener*>& WillRenderListeners() const { return m_Listeners; }

    void OnEnable() override;
    void OnDisable() override;
    bool WantsUpdates() const override { return false; }

    // Registered renderers (enabled, on active objects), in no fixed order.
    static const std::vector<Renderer*>& All();
    bool IsRegistered() const { return m_RegistryIndex != std::size_t(-1); }
    // Each registration has a serial, larger than every one before it; the
    // latest so far (0: none yet).
    static std::uint64_t LastRegistration();
    // Appends to out the renderers registered now whose registration came
    // after `serial`: what a cache of All() taken at that serial lacks.
    static void RegisteredAfter(std::uint64_t serial, std::vector<Renderer*>& out);
    // Those of All() with will-render listeners, in All()'s order.
    static std::vector<Renderer*> Listened();

    std::vector<std::shared_ptr<Material>> m_Materials;

    // Bookkeeping of the render system: the frame it drew this renderer in.
    void MarkDrawn(std::int64_t renderFrame) { m_VisibleFrame = renderFrame; }
    static void SetLastRenderFrame(std::int64_t renderFrame);

private:
    std::vector<bool> m_OwnMaterial;
    std::vector<WillRenderListener*> m_Listeners;
    std::int64_t m_VisibleFrame = 0;
    std::size_t m_RegistryIndex = std::size_t(-1);
    bool m_InListened = false;   // in the registry of renderers with listeners
    void UpdateListened();
    // The last bounds WorldBounds worked out, kept while the transform's
    // change stamp, the mesh and its local bounds stay the same.
    struct BoundsCache {
        std::uint64_t stamp = 0;   // 0: none (transform stamps start at 1)
        const Mesh* mesh = nullptr;
        Vec3 meshMin, meshMax, min, max;
    };
    mutable BoundsCache m_BoundsCache;
};

// Draws a mesh asset, or a procedural mesh named by m_Shape when m_Mesh is empty.
class MeshRenderer : public Renderer {
    ENG_COMPONENT(MeshRenderer)
    ENG_COMPONENT_BASE(Renderer)
public:
    static void Describe(TypeBuilder<MeshRenderer>& t);
    const Mesh* DrawnMesh() const override;
    const std::shared_ptr<Mesh>& GetMesh() const;
    void SetMesh(std::shared_ptr<Mesh> mesh);

    // Set from data before the renderer is enabled; on an enabled one change
    // the mesh through SetMesh, which tells GrowthEpoch (the sight lines'
    // blocker cache sorts renderers by their mesh's size).
    std::shared_ptr<Mesh> m_Mesh;
    std::string m_Shape;   // a MeshKit shape text, used when m_Mesh is empty

private:
    mutable std::shared_ptr<Mesh> m_ShapeMesh;
    mutable std::string m_ShapeBuilt;
};

} // namespace eng
