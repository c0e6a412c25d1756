/*
 * Builds materials three ways: as a copy of another, from a colour and a queue, or from a JSON
 * object. The JSON reader starts from the member defaults and overwrites one value per key, so the
 * caller gets a material even from bad input. Named floats sit in an ordered map that is searched
 * by string_view.
 */
#include "engine/render/Material.h"

#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/SettingTraits.h"
#include "engine/render/Texture.h"

namespace eng {

std::shared_ptr<Material> Material::Clone() const {
    // The float map is copied, but both materials then point at the same Texture object.
    auto m = std::make_shared<Material>(*this);
    m->SetPath("");
    return m;
}

std::shared_ptr<Material> Material::Make(Color color, int renderQueue) {
    auto m = std::make_shared<Material>();
    m->m_Color = color;
    m->m_RenderQueue = renderQueue;
    return m;
}

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = m_Floats.find(name);
    return it == m_Floats.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    // The map's std::less<> lets find take the string_view as it is; a std::string is built only
    // when the name is new.
    auto it = m_Floats.find(name);
    if (it == m_Floats.end()) m_Floats.emplace(std::string(name), value);
    else it->second = value;
}

bool Material::HasFloat(std::string_view name) const { return m_Floats.find(name) != m_Floats.end(); }

std::shared_ptr<Material> Material::FromJson(const Json& j, const std::string& where) {
    auto m = std::make_shared<Material>();
    if (!j.IsObject()) {
        Log::Warn(where, ": a material must be an object, found ", j.TypeName());
        return m;
    }
    SettingReadContext ctx;
    ctx.file = where;
    for (const auto& [key, v] : j.Members()) {
        // Matched by the PopKey at the end of the loop; a continue in any branch would leave this
        // key on the context for later messages.
        ctx.PushKey(std::string(key));
        if (key == "color") {
            SettingTraits<Color>::Read(m->m_Color, v, ctx);
        } else if (key == "texture") {
            if (v.IsString()) {
                auto a = AssetHooks::Load(typeid(Texture), v.AsString());
                // The cast gives nullptr both when nothing was loaded and when the asset is of
                // another type, so one check covers both.
                m->m_Texture = std::dynamic_pointer_cast<Texture>(a);
                if (!m->m_Texture) ctx.Problem("no texture at \"" + v.AsString() + "\"");
            } else if (!v.IsNull()) {
                ctx.Problem("expected a texture path");
            }
        } else if (key == "queue") {
            if (v.IsInteger()) m->m_RenderQueue = v.AsInt();
            else ctx.Problem("expected an integer render queue");
        } else if (key == "shading") {
            std::string s = v.AsString("");
            if (s == "lit") m->m_Shading = ShadingModel::Lit;
            else if (s == "unlit") m->m_Shading = ShadingModel::Unlit;
            else ctx.Problem("expected \"lit\" or \"unlit\"");
        } else if (key == "additive") {
            SettingTraits<bool>::Read(m->m_Additive, v, ctx);
        } else if (key == "doubleSided") {
            SettingTraits<bool>::Read(m->m_DoubleSided, v, ctx);
        } else if (key == "depthWrite") {
            SettingTraits<bool>::Read(m->m_DepthWrite, v, ctx);
        } else if (key == "floats") {
            if (!v.IsObject()) ctx.Problem("expected an object of named numbers");
            else
                for (const auto& [name, f] : v.Members()) {
                    // One bad entry is reported by name and the others still go in.
                    if (f.IsNumber()) m->SetFloat(name, f.AsFloat());
                    else ctx.Problem("property \"" + name + "\" is not a number");
                }
        } else {
            ctx.Problem("unknown key");
        }
        ctx.PopKey();
    }
    return m;
}

} // namespace eng
