#pragma once
// How a surface is drawn: main colour, main texture, named float properties
// and the render queue (below 2500 opaque; 2500 and above blended with alpha
// and sorted back to front). A material asset is shared: changing it changes
// every renderer that uses it; Renderer::GetMaterial() gives the renderer a
// private copy instead. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Asset.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

class Texture;

enum class ShadingModel {
    Lit,      // the directional light, hemisphere ambient and a soft rim
    Unlit,    // colour x texture x vertex colour only
};

// Render queues by convention.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
} // namespace RenderQueue

class Material : public Asset {
public:
    Material() = default;
    // A copy with the same values and no resource path.
    std::shared_ptr<Material> Clone() const;
    static std::shared_ptr<Material> Make(Color color, int renderQueue = RenderQueue::Geometry);

    // Reads {"color": ..., "texture": "path", "queue": 3000, "shading": "lit"|"unlit",
    // "additive": false, "doubleSided": false, "depthWrite": false, "floats": {"_CheckPin": 1}}. Unknown
    // keys and bad values are reported with `where` and skipped.
    static std::shared_ptr<Material> FromJson(const Json& j, const std::string& where);

    Color GetColor() const { return m_Color; }
    void SetColor(Color c) { m_Color = c; }
    const std::shared_ptr<Texture>& GetTexture() const { return m_Texture; }
    void SetTexture(std::shared_ptr<Texture> t) { m_Texture = std::move(t); }

    // Named float properties; reading an absent one gives fallback.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetFloat(std::string_view name, float value);
    bool HasFloat(std::string_view name) const;

    int GetRenderQueue() const { return m_RenderQueue; }
    void SetRenderQueue(int q) { m_RenderQueue = q; }
    bool IsBlended() const { return m_RenderQueue >= 2500; }

    ShadingModel GetShading() const { return m_Shading; }
    void SetShading(ShadingModel s) { m_Shading = s; }
    // Blended materials only: add instead of alpha-blend (glows, sparks).
    bool IsAdditive() const { return m_Additive; }
    void SetAdditive(bool a) { m_Additive = a; }
    bool IsDoubleSided() const { return m_DoubleSided; }
    void SetDoubleSided(bool d) { m_DoubleSided = d; }
    // Blended materials only: also write depth (opaque ones always do), so a
    // fading surface still hides what is drawn after it behind it.
    bool GetDepthWrite() const { return m_DepthWrite; }
    void SetDepthWrite(bool w) { m_DepthWrite = w; }

private:
    Color m_Color = Color::White();
    std::shared_ptr<Texture> m_Texture;
    std::map<std::string, float, std::less<>> m_Floats;
    int m_RenderQueue = RenderQueue::Geometry;
    ShadingModel m_Shading = ShadingModel::Lit;
    bool m_Additive = false;
    bool m_DoubleSided = false;
    bool m_DepthWrite = false;
};

} // namespace eng
