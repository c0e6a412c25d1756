#pragma once
// How each kind of component setting reads from and writes to data files,
// and how references inside a copied hierarchy are remapped. Supported:
// bool, integers, enums (by number), float, double, std::string, Vec2, Vec3,
// Vec4, Quat (Euler degrees [x, y, z] or [x, y, z, w]), Color ([r, g, b, a]
// floats or "#RRGGBB[AA]"), std::vector of these, Handle<GameObject> and
// Handle<Component type> (a path "A/B" from the file's root), and
// std::shared_ptr<asset type> (a resource path).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Handle.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace eng {

class GameObject;
class Component;

// Old object id -> its copy, for every object and component of a copied hierarchy.
struct RemapTable {
    std::unordered_map<std::uint64_t, Object*> map;
    static std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.slot) << 32) | id.gen; }
    Object* Find(ObjectId id) const {
        auto it = map.find(Key(id));
        return it == map.end() ? nullptr : it->second;
    }
};

// Where a setting is being read, for messages, and references to resolve
// once the whole file's objects exist.
class SettingReadContext {
public:
    std::string file;                  // data file being read
    std::string jsonPath;              // JSON path of the component ("objects[0].components[1]")
    std::string objectPath;            // "Root/Child" of the object being read
    std::string component;             // component type name
    std::vector<std::string> keys;     // nested keys within the component
    std::vector<std::string>* problems = nullptr;
    // Finds an object by path from the file's root; set by the loader.
    std::function<GameObject*(const std::string&)> findObject;
    // Work to do once every object exists (reference settings).
    std::vector<std::function<void()>> deferred;

    void PushKey(std::string k) { keys.push_back(std::move(k)); }
    void PopKey() { keys.pop_back(); }
    std::string Where() const;
    void Problem(const std::string& what);
};

template <class F, class Enable = void> struct SettingTraits;

namespace detail {
// True when every number in j (a number, or an array of them) is finite and above zero.
bool AllPositive(const Json& j);
void ReadFloats(const Json& j, float* out, int n, SettingReadContext& ctx, const char* what);
Json WriteFloats(const float* v, int n);
Component* ResolveComponentRef(GameObject* obj, const std::function<bool(Component*)>& isType);
std::shared_ptr<Asset> LoadAssetSetting(std::type_index type, const std::string& path, SettingReadContext& ctx);
GameObject* ResolveObjectPath(const std::string& path, SettingReadContext& ctx);
} // namespace detail

template <> struct SettingTraits<bool> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "bool"; }
    static void Read(bool& v, const Json& j, SettingReadContext& ctx) {
        if (j.IsBool()) v = j.AsBool();
        else ctx.Problem(std::string("expected a bool, found ") + j.TypeName());
    }
    static Json Write(bool v) { return Json(v); }
};

template <class F> struct SettingTraits<F, std::enable_if_t<std::is_integral_v<F> || std::is_enum_v<F>>> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return std::is_enum_v<F> ? "enum" : "int"; }
    static void Read(F& v, const Json& j, SettingReadContext& ctx) {
        if (j.IsInteger()) v = F(j.AsInt64());
        else ctx.Problem(std::string("expected an integer, found ") + j.TypeName());
    }
    static Json Write(F v) { return Json(std::int64_t(v)); }
};

template <class F> struct SettingTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "float"; }
    static void Read(F& v, const Json& j, SettingReadContext& ctx) {
        if (j.IsNumber()) v = F(j.AsDouble());
        else ctx.Problem(std::string("expected a number, found ") + j.TypeName());
    }
    static Json Write(F v) { return Json(v); }
};

template <> struct SettingTraits<std::string> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "string"; }
    static void Read(std::string& v, const Json& j, SettingReadContext& ctx) {
        if (j.IsString()) v = j.AsString();
        else ctx.Problem(std::string("expected a string, found ") + j.TypeName());
    }
    static Json Write(const std::string& v) { return Json(v); }
};

#define ENG_FLOAT_SETTING(Type, N, Name)                                                       \
    template <> struct SettingTraits<Type> {                                                   \
        static constexpr bool IsReference = false;                                             \
        static const char* TypeName() { return Name; }                                         \
        static void Read(Type& v, const Json& j, SettingReadContext& ctx) {                    \
            detail::ReadFloats(j, &v.x, N, ctx, Name);                                         \
        }                                                                                      \
        static Json Write(const Type& v) { return detail::WriteFloats(&v.x, N); }              \
    };
ENG_FLOAT_SETTING(Vec2, 2, "vec2")
ENG_FLOAT_SETTING(Vec3, 3, "vec3")
ENG_FLOAT_SETTING(Vec4, 4, "vec4")
#undef ENG_FLOAT_SETTING

template <> struct SettingTraits<Quat> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "rotation"; }
    static void Read(Quat& v, const Json& j, SettingReadContext& ctx);
    static Json Write(const Quat& v);
};

template <> struct SettingTraits<Color> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "color"; }
    static void Read(Color& v, const Json& j, SettingReadContext& ctx);
    static Json Write(const Color& v);
};

template <class E> struct SettingTraits<std::vector<E>> {
    static constexpr bool IsReference = SettingTraits<E>::IsReference;
    static const char* TypeName() { return "list"; }
    static void Read(std::vector<E>& v, const Json& j, SettingReadContext& ctx) {
        if (!j.IsArray()) {
            ctx.Problem(std::string("expected a list, found ") + j.TypeName());
            return;
        }
        v.clear();
        v.resize(j.Size());
        for (std::size_t i = 0; i < j.Size(); ++i) {
            ctx.PushKey("[" + std::to_string(i) + "]");
            SettingTraits<E>::Read(v[i], j[i], ctx);
            ctx.PopKey();
        }
    }
    static Json Write(const std::vector<E>& v) {
        Json a = Json::MakeArray();
        for (const E& e : v) a.Push(SettingTraits<E>::Write(e));
        return a;
    }
    static void Remap(std::vector<E>& v, const RemapTable& map) {
        if constexpr (SettingTraits<E>::IsReference)
            for (E& e : v) SettingTraits<E>::Remap(e, map);
    }
};

// References to objects or components: a path from the file's root.
// The written form of a live reference is its object's name only (paths are
// meaningful inside one file); cloning remaps instead.
template <class T> struct SettingTraits<Handle<T>> {
    static constexpr bool IsReference = true;
    static const char* TypeName() { return "reference"; }
    static void Read(Handle<T>& v, const Json& j, SettingReadContext& ctx) {
        if (j.IsNull()) { v.Reset(); return; }
        if (!j.IsString()) {
            ctx.Problem(std::string("expected an object path, found ") + j.TypeName());
            return;
        }
        Handle<T>* target = &v;
        std::string path = j.AsString();
        SettingReadContext* c = &ctx;
        std::string where = ctx.Where();
        ctx.deferred.push_back([target, path, c, where] {
            GameObject* obj = detail::ResolveObjectPath(path, *c);
            if (!obj) {
                if (c->problems) c->problems->push_back(where + ": no object at path \"" + path + "\"");
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                *target = Handle<T>(obj);
            } else {
                Component* o = detail::ResolveComponentRef(obj, [](Component* comp) {
                    return dynamic_cast<T*>(comp) != nullptr;
                });
                if (!o) {
                    if (c->problems)
                        c->problems->push_back(where + ": object \"" + path + "\" has no component of the wanted type");
                    return;
                }
                *target = Handle<T>(dynamic_cast<T*>(o));
            }
        });
    }
    static Json Write(const Handle<T>& v);
    static void Remap(Handle<T>& v, const RemapTable& map) {
        if (Object* o = map.Find(v.GetId())) v = Handle<T>::FromId(o->GetId());
    }
};

// Shared assets by resource path.
template <class T> struct SettingTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static constexpr bool IsReference = false;
    static const char* TypeName() { return "asset"; }
    static void Read(std::shared_ptr<T>& v, const Json& j, SettingReadContext& ctx) {
        if (j.IsNull()) { v.reset(); return; }
        if (!j.IsString()) {
            ctx.Problem(std::string("expected a resource path, found ") + j.TypeName());
            return;
        }
        v = std::dynamic_pointer_cast<T>(detail::LoadAssetSetting(typeid(T), j.AsString(), ctx));
    }
    static Json Write(const std::shared_ptr<T>& v) { return v ? Json(v->GetPath()) : Json(); }
};

} // namespace eng
