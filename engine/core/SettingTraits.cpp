/*
 * Turns JSON values into component settings and back, and reports bad input together with the
 * place it was found. Readers check the JSON's shape and send complaints to the context's Problem,
 * which prefixes them with Where. Vectors, rotations and colours share the float array helpers.
 * Object references are looked up from callbacks that run after reading, while assets are fetched
 * at once through a global loader that must be installed beforehand.
 */
#include "engine/core/SettingTraits.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

std::string SettingReadContext::Where() const {
    // Index keys attach directly and named keys take a dot, so jsonPath "objects[0]" with keys
    // "points" and "[2]" becomes "objects[0].points[2]".
    std::string p = jsonPath;
    for (const std::string& k : keys) {
        if (!k.empty() && k[0] == '[') p += k;
        else p += (p.empty() ? "" : ".") + k;
    }
    std::string w = file;
    if (!p.empty()) w += ": " + p;
    if (!objectPath.empty() || !component.empty()) {
        w += " (";
        if (!objectPath.empty()) w += "object \"" + objectPath + "\"";
        if (!component.empty()) w += (objectPath.empty() ? "" : ", ") + component;
        w += ")";
    }
    return w;
}

void SettingReadContext::Problem(const std::string& what) {
    std::string msg = Where() + ": " + what;
    // With a list attached, the message goes only there and its owner must show it; the log is the
    // fallback.
    if (problems) problems->push_back(msg);
    else Log::Warn(msg);
}

namespace detail {

// Recurses into nested arrays. An empty array gives false, as do NaN, infinity and any non-number
// element.
bool AllPositive(const Json& j) {
    if (j.IsNumber()) return std::isfinite(j.AsDouble()) && j.AsDouble() > 0;
    if (!j.IsArray() || j.Size() == 0) return false;
    for (const Json& e : j.Items())
        if (!AllPositive(e)) return false;
    return true;
}

} // namespace detail

namespace detail {

// Length and element types are checked before anything is copied, so a bad array leaves out
// untouched. The caller must supply n contiguous floats; the vector traits pass &v.x and rely on
// their members lying in a row.
void ReadFloats(const Json& j, float* out, int n, SettingReadContext& ctx, const char* what) {
    if (!j.IsArray() || int(j.Size()) != n) {
        ctx.Problem(std::string("expected a ") + what + " as an array of " + std::to_string(n) + " numbers");
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[std::size_t(i)].IsNumber()) {
            ctx.Problem(std::string("expected a number at index ") + std::to_string(i));
            return;
        }
    }
    for (int i = 0; i < n; ++i) out[i] = j[std::size_t(i)].AsFloat();
}

Json WriteFloats(const float* v, int n) {
    Json a = Json::MakeArray();
    for (int i = 0; i < n; ++i) a.Push(Json(v[i]));
    return a;
}

// The first match in component order wins when an object has several. The predicate keeps the
// wanted type in the calling template, so this function need not be one. obj must not be null.
Component* ResolveComponentRef(GameObject* obj, const std::function<bool(Component*)>& isType) {
    for (const auto& c : obj->Components())
        if (isType(c.get())) return c.get();
    return nullptr;
}

std::shared_ptr<Asset> LoadAssetSetting(std::type_index type, const std::string& path, SettingReadContext& ctx) {
    std::shared_ptr<Asset> a = AssetHooks::Load(type, path);
    if (!a) ctx.Problem("no asset at resource path \"" + path + "\"");
    return a;
}

// Called from the deferred callbacks, when the file's objects exist. An unset finder gives the
// same null as an unknown path, and the caller reports it.
GameObject* ResolveObjectPath(const std::string& path, SettingReadContext& ctx) {
    return ctx.findObject ? ctx.findObject(path) : nullptr;
}

} // namespace detail

void SettingTraits<Quat>::Read(Quat& v, const Json& j, SettingReadContext& ctx) {
    if (j.IsArray() && j.Size() == 3) {
        Vec3 e;
        detail::ReadFloats(j, &e.x, 3, ctx, "rotation");
        v = Quat::Euler(e);
    } else if (j.IsArray() && j.Size() == 4) {
        detail::ReadFloats(j, &v.x, 4, ctx, "rotation");
        v = v.Normalized();
    } else {
        ctx.Problem("expected a rotation as Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
    }
}

// Writes three Euler angles even if the value was read from four quaternion numbers; Read takes
// them back through its three-element branch.
Json SettingTraits<Quat>::Write(const Quat& v) {
    Vec3 e = v.EulerAngles();
    return detail::WriteFloats(&e.x, 3);
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void SettingTraits<Color>::Read(Color& v, const Json& j, SettingReadContext& ctx) {
    if (j.IsString()) {
        const std::string& s = j.AsString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            // Alpha starts at 255, so the six-digit form is opaque: "#FF8000" fills 255, 128, 0
            // and leaves the fourth byte alone.
            int b[4] = {0, 0, 0, 255};
            // i steps over digit pairs and i / 2 is the channel. v is assigned only after the
            // loop, so a bad digit keeps the old colour.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) {
                    ctx.Problem("bad colour \"" + s + "\"");
                    return;
                }
                b[i / 2] = hi * 16 + lo;
            }
            v = Color::Bytes(b[0], b[1], b[2], b[3]);
            return;
        }
        ctx.Problem("bad colour \"" + s + "\" (expected #RRGGBB or #RRGGBBAA)");
        return;
    }
    if (j.IsArray() && (j.Size() == 3 || j.Size() == 4)) {
        float f[4] = {1, 1, 1, 1};
        detail::ReadFloats(j, f, int(j.Size()), ctx, "colour");
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    ctx.Problem("expected a colour as [r, g, b, a] or \"#RRGGBB\"");
}

Json SettingTraits<Color>::Write(const Color& v) { return detail::WriteFloats(&v.r, 4); }

// Asset hooks.
namespace {
AssetHooks::LoadFn g_AssetLoader = nullptr;
}
void AssetHooks::SetLoader(LoadFn fn) { g_AssetLoader = fn; }
std::shared_ptr<Asset> AssetHooks::Load(std::type_index type, const std::string& path) {
    // A missing loader is logged here, and LoadAssetSetting then also reports the null result
    // against the setting.
    if (!g_AssetLoader) {
        Log::Warn("no resource loader installed; cannot load \"", path, "\"");
        return nullptr;
    }
    return g_AssetLoader(type, path);
}

} // namespace eng
