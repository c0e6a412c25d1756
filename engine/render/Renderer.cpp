/*
 * Keeps the list of enabled renderers and what each needs to be drawn: materials, world bounds and
 * a mesh. OnEnable and OnDisable enter and remove a renderer in two parallel vectors, pointers and
 * registration serials, and each renderer remembers its own index there. A second list holds those
 * that also have will-render listeners, brought up to date whenever registration or listeners
 * change. Visibility compares the frame number stamped on a renderer with the last one passed to
 * SetLastRenderFrame. Material copies, bounds and shape meshes are made on first request and then
 * kept.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/GrowthEpoch.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshKit.h"

namespace eng {
namespace {
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> r;
    return r;
}
// Registry()'s registration serials, index for index (a short run to scan).
std::vector<std::uint64_t>& RegistrySerials() {
    static std::vector<std::uint64_t> s;
    return s;
}
std::uint64_t g_LastRegistration = 0;
std::vector<Renderer*>& ListenedRegistry() {
    static std::vector<Renderer*> r;
    return r;
}
std::int64_t g_LastRenderFrame = 0;
std::int64_t g_LastRenderWorldFrame = -1;   // Time::FrameCount() of that frame

void AabbTransform(const Mat4& m, Vec3 lo, Vec3 hi, Vec3& outLo, Vec3& outHi) {
    // Arvo's method: the box of a transformed box, from the matrix's columns.
    Vec3 c{m.m[12], m.m[13], m.m[14]};
    outLo = outHi = c;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) {
            // A negative factor swaps the ends, hence min and max. With factor -2, offset 5 and a
            // box from -1 to 3, a is 2 and b is -6, giving -1 to 7.
            float a = m.m[col * 4 + row] * lo[col], b = m.m[col * 4 + row] * hi[col];
            outLo[row] += std::min(a, b);
            outHi[row] += std::max(a, b);
        }
}
} // namespace

void Renderer::Describe(TypeBuilder<Renderer>& t) {
    t.Setting("m_Materials", &Renderer::m_Materials);
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

std::uint64_t Renderer::LastRegistration() { return g_LastRegistration; }

void Renderer::RegisteredAfter(std::uint64_t serial, std::vector<Renderer*>& out) {
    const auto& serials = RegistrySerials();
    // Scans everything, because removal moves the last entry into the gap and so leaves the
    // serials unsorted.
    for (std::size_t i = 0; i < serials.size(); ++i)
        if (serials[i] > serial) out.push_back(Registry()[i]);
}

std::vector<Renderer*> Renderer::Listened() {
    std::vector<Renderer*> out = ListenedRegistry();
    // The listened list is in the order renderers joined it, so registry indices restore All()'s
    // order.
    std::sort(out.begin(), out.end(), [](const Renderer* a, const Renderer* b) { return a->m_RegistryIndex < b->m_RegistryIndex; });
    return out;
}

// In the listened registry exactly while registered with a listener.
void Renderer::UpdateListened() {
    const bool want = m_RegistryIndex != std::size_t(-1) && !m_Listeners.empty();
    if (want == m_InListened) return;
    m_InListened = want;
    auto& l = ListenedRegistry();
    if (want) l.push_back(this);
    else l.erase(std::find(l.begin(), l.end(), this));
}
void Renderer::SetLastRenderFrame(std::int64_t f) {
    g_LastRenderFrame = f;
    g_LastRenderWorldFrame = Time::FrameCount();
}
// A frame drawn at count 41 is current only while the count is 42.
bool Renderer::VisibilityIsCurrent() { return g_LastRenderFrame != 0 && g_LastRenderWorldFrame == Time::FrameCount() - 1; }
// Zero means never drawn; without that check a new renderer would match the initial last frame of
// 0.
bool Renderer::IsVisible() const { return m_VisibleFrame != 0 && m_VisibleFrame == g_LastRenderFrame; }

Renderer::~Renderer() { OnDisable(); }

void Renderer::OnEnable() {
    // Skinned ones never block a sight line; the rest are sized by their chain's scales.
    if (!AsSkinned()) GetTransform().MarkSizedBelow();
    m_RegistryIndex = Registry().size();
    Registry().push_back(this);
    // Counts up before storing, so the first serial is 1 and 0 can mean none. Enabling again gives
    // a new, larger serial.
    RegistrySerials().push_back(++g_LastRegistration);
    UpdateListened();
}

void Renderer::OnDisable() {
    auto& r = Registry();
    // Fails for an index of -1, so the destructor's call after an earlier OnDisable removes
    // nothing twice.
    if (m_RegistryIndex < r.size() && r[m_RegistryIndex] == this) {
        auto& serials = RegistrySerials();
        // Fills the gap with the last entry: removing A from A, B, C leaves C, B. The serial must
        // move along and the moved renderer learn its new index, or later removals would miss it.
        r[m_RegistryIndex] = r.back();
        serials[m_RegistryIndex] = serials.back();
        r[m_RegistryIndex]->m_RegistryIndex = m_RegistryIndex;
        r.pop_back();
        serials.pop_back();
    }
    // Must follow the swap, which writes this index again when the renderer is itself last, and
    // precede UpdateListened, which reads it.
    m_RegistryIndex = std::size_t(-1);
    UpdateListened();
}

const std::shared_ptr<Material>& Renderer::GetSharedMaterial() const {
    // Static because a reference is returned, which must outlive the call.
    static const std::shared_ptr<Material> none;
    return m_Materials.empty() ? none : m_Materials.front();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (m_Materials.empty()) m_Materials.resize(1);
    m_Materials[0] = std::move(m);
    // The new material is shared, so the next GetMaterial must clone it rather than change it for
    // others.
    if (!m_OwnMaterial.empty()) m_OwnMaterial[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
    m_Materials = std::move(m);
    m_OwnMaterial.clear();
}

Material& Renderer::GetMaterial() { return GetMaterial(0); }

Material& Renderer::GetMaterial(std::size_t index) {
    if (m_Materials.size() <= index) m_Materials.resize(index + 1);
    if (m_OwnMaterial.size() < m_Materials.size()) m_OwnMaterial.resize(m_Materials.size(), false);
    // Clones once per slot; an empty slot gets a new default material. Asking for index 2 of a
    // single material leaves slot 1 null.
    if (!m_OwnMaterial[index] || !m_Materials[index]) {
        m_Materials[index] = m_Materials[index] ? m_Materials[index]->Clone() : std::make_shared<Material>();
        m_OwnMaterial[index] = true;
    }
    return *m_Materials[index];
}

void Renderer::WorldBoundsOf(const Mesh* mesh, Vec3& lo, Vec3& hi) const {
    const Transform& t = GetTransform();
    BoundsCache& c = m_BoundsCache;
    // The mesh's box is compared as well as its pointer, since the same mesh object can have its
    // bounds changed.
    if (c.stamp == t.GetChangeStamp() && c.mesh == mesh &&
        (!mesh || (c.meshMin == mesh->boundsMin && c.meshMax == mesh->boundsMax))) {
        lo = c.min;
        hi = c.max;
        return;
    }
    const Mat4& m = t.GetLocalToWorld();
    // Without a mesh the bounds shrink to a point at the transform's position.
    if (!mesh) lo = hi = Vec3{m.m[12], m.m[13], m.m[14]};
    else AabbTransform(m, mesh->boundsMin, mesh->boundsMax, lo, hi);
    c.stamp = t.GetChangeStamp();
    c.mesh = mesh;
    if (mesh) c.meshMin = mesh->boundsMin, c.meshMax = mesh->boundsMax;
    c.min = lo;
    c.max = hi;
}

void Renderer::AddWillRenderListener(WillRenderListener* l) {
    if (l && std::find(m_Listeners.begin(), m_Listeners.end(), l) == m_Listeners.end()) m_Listeners.push_back(l);
    UpdateListened();
}

void Renderer::RemoveWillRenderListener(WillRenderListener* l) {
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), l), m_Listeners.end());
    UpdateListened();
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
    t.Setting("m_Mesh", &MeshRenderer::m_Mesh).Setting("m_Shape", &MeshRenderer::m_Shape);
}

const Mesh* MeshRenderer::DrawnMesh() const {
    if (m_Mesh) return m_Mesh.get();
    if (m_Shape.empty()) return nullptr;
    // Rebuilds when the text differs from the one last built, and tries again on each call while
    // no mesh is held.
    if (!m_ShapeMesh || m_ShapeBuilt != m_Shape) {
        m_ShapeMesh = MeshKit::FromText(m_Shape, GetGameObject().GetPath() + " MeshRenderer.m_Shape");
        m_ShapeBuilt = m_Shape;
    }
    return m_ShapeMesh.get();
}

const std::shared_ptr<Mesh>& MeshRenderer::GetMesh() const {
    if (m_Mesh) return m_Mesh;
    // Called for its side effect of filling m_ShapeMesh.
    DrawnMesh();
    return m_ShapeMesh;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
    m_Mesh = std::move(mesh);
    // A larger mesh may now block sight lines that the old one was too small for, so cached
    // candidate lists must be rebuilt.
    GrowthEpoch::Bump();
}

} // namespace eng
