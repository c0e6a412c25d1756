#pragma once
// Run-time description of a component type: its name, a factory, the
// settings it exposes to data files and to cloning, the messages it answers
// by name, and the routines that may be started by name. Each type declares
// these once, in `static void Describe(TypeBuilder<T>&)`. Built lazily on
// first use; types are also registered by name so data files can name them.
#include <functional>
#include <memory>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Json.h"
#include "engine/core/SettingTraits.h"

namespace eng {

class Component;
class GameObject;
class Routine;

// The optional argument of a message sent by name.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Handle<GameObject>>;

class SettingDesc {
public:
    std::string name;
    std::string typeName;
    Json defaultValue;
    std::function<void(Component&, const Json&, SettingReadContext&)> read;
    std::function<Json(const Component&)> write;
    std::function<void(const Component&, Component&)> copy;
    std::function<void(Component&, const RemapTable&)> remap;   // empty for non-reference types
};

struct MessageDesc {
    std::string name;
    std::function<void(Component&, const MessageArg&)> call;
};

struct RoutineDesc {
    std::string name;
    std::function<Routine(Component&)> make;
};

class ComponentType {
public:
    const std::string& Name() const { return m_Name; }
    std::unique_ptr<Component> Create() const;
    const std::vector<SettingDesc>& Settings() const { return m_Settings; }
    const SettingDesc* FindSetting(std::string_view name) const;
    const MessageDesc* FindMessage(std::string_view name) const;
    const RoutineDesc* FindRoutine(std::string_view name) const;
    const ComponentType* Base() const { return m_Base; }
    // Where the type's FixedUpdate, Update and LateUpdate run within each phase
    // (see TypeBuilder::UpdateOrder).
    int UpdateOrder() const { return m_UpdateOrder; }
    // Which of FixedUpdate, Update and LateUpdate the type (or a base) overrides,
    // as UpdateHook bits: the frame calls only those.
    unsigned UpdateHooks() const { return m_UpdateHooks; }

    // Registered types by name (data files); nullptr when unknown.
    static const ComponentType* Find(std::string_view name);
    static void Register(const ComponentType& type);
    // Takes a registered type back, so data files can no longer create it (a
    // test's own stand-in types, which must not outlive their case).
    static void Unregister(const ComponentType& type);
    static std::vector<const ComponentType*> All();

    std::string m_Name;
    std::function<std::unique_ptr<Component>()> m_Factory;
    std::vector<SettingDesc> m_Settings;
    std::vector<MessageDesc> m_Messages;
    std::vector<RoutineDesc> m_Routines;
    const ComponentType* m_Base = nullptr;   // settings, messages, routines and the update order are inherited
    int m_UpdateOrder = 0;
    unsigned m_UpdateHooks = 0;
};

// The update hooks a component type may override, as bits of ComponentType::UpdateHooks.
enum UpdateHook : unsigned { HookFixedUpdate = 1, HookUpdate = 2, HookLateUpdate = 4 };

// Declares a component type's settings, messages and routines.
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& t, const T& prototype) : m_Type(t), m_Proto(prototype) {}

    // A setting read from data files and copied on instantiation; the default
    // is the member's initial value.
    template <class F> TypeBuilder& Setting(const char* name, F T::*member) {
        SettingDesc d;
        d.name = name;
        d.typeName = SettingTraits<F>::TypeName();
        d.defaultValue = SettingTraits<F>::Write(m_Proto.*member);
        d.read = [member, name](Component& c, const Json& j, SettingReadContext& ctx) {
            ctx.PushKey(name);
            SettingTraits<F>::Read(static_cast<T&>(c).*member, j, ctx);
            ctx.PopKey();
        };
        d.write = [member](const Component& c) { return SettingTraits<F>::Write(static_cast<const T&>(c).*member); };
        d.copy = [member](const Component& s, Component& dst) {
            static_cast<T&>(dst).*member = static_cast<const T&>(s).*member;
        };
        if constexpr (SettingTraits<F>::IsReference)
            d.remap = [member](Component& c, const RemapTable& map) {
                SettingTraits<F>::Remap(static_cast<T&>(c).*member, map);
            };
        m_Type.m_Settings.push_back(std::move(d));
        return *this;
    }

    // The setting declared last must be above zero (a mass, a size: every
    // number of a vector). A data file's value at or below zero, not finite,
    // or too large to store, is reported with its place and the value read
    // before it is kept.
    TypeBuilder& Positive() {
        SettingDesc& d = m_Type.m_Settings.back();
        d.read = [inner = d.read, write = d.write, name = d.name](Component& c, const Json& j,
                                                                   SettingReadContext& ctx) {
            const Json before = write(c);
            inner(c, j, ctx);
            if (detail::AllPositive(write(c))) return;
            SettingReadContext quiet;
            inner(c, before, quiet);
            ctx.PushKey(name);
            // Above 0 as written but not once stored: past what a float holds.
            ctx.Problem((detail::AllPositive(j) ? "is too large (a float holds at most 3.4e+38), found "
                                                : "must be above 0, found ") +
                        j.Dump() + "; keeping " + before.Dump());
            ctx.PopKey();
        };
        return *this;
    }

    // A handler called by SendMessage(name [, arg]).
    TypeBuilder& Message(const char* name, void (T::*fn)()) {
        m_Type.m_Messages.push_back({name, [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    TypeBuilder& Message(const char* name, void (T::*fn)(const MessageArg&)) {
        m_Type.m_Messages.push_back(
            {name, [fn](Component& c, const MessageArg& a) { (static_cast<T&>(c).*fn)(a); }});
        return *this;
    }
    template <class A> TypeBuilder& Message(const char* name, void (T::*fn)(A)) {
        using V = std::decay_t<A>;
        m_Type.m_Messages.push_back({name, [fn](Component& c, const MessageArg& a) {
                                         if (const V* v = std::get_if<V>(&a)) (static_cast<T&>(c).*fn)(*v);
                                         else (static_cast<T&>(c).*fn)(V{});
                                     }});
        return *this;
    }

    // Within each update phase, components of this type run after those of
    // every type with a lower order and before a higher one; within one order
    // they run in creation order. The default is 0; a derived type starts with
    // its base's. For what must see the phase's outcome, such as a camera that
    // follows what the others have placed.
    TypeBuilder& UpdateOrder(int order) {
        m_Type.m_UpdateOrder = order;
        return *this;
    }

    // A routine that may be started by name on a component of this type.
    TypeBuilder& RoutineNamed(const char* name, Routine (T::*fn)()) {
        m_Type.m_Routines.push_back({name, [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

private:
    ComponentType& m_Type;
    const T& m_Proto;
};

namespace detail {
template <class T> concept HasDescribe = requires(TypeBuilder<T>& b) { T::Describe(b); };
template <class T> concept HasBaseType = requires { typename T::BaseComponent; };

// The hooks whose member pointers (as found from the type) are not Component's own.
template <class Fixed, class Update, class Late> constexpr unsigned OverriddenHooks() {
    using Own = void (Component::*)();
    return (std::is_same_v<Fixed, Own> ? 0u : unsigned(HookFixedUpdate)) |
           (std::is_same_v<Update, Own> ? 0u : unsigned(HookUpdate)) |
           (std::is_same_v<Late, Own> ? 0u : unsigned(HookLateUpdate));
}

template <class T> ComponentType MakeComponentType(const char* name) {
    ComponentType t;
    t.m_Name = name;
    t.m_Factory = [] { return std::unique_ptr<Component>(new T()); };
    t.m_UpdateHooks = T::EngUpdateHooks();
    if constexpr (HasBaseType<T>) {
        const ComponentType& base = T::BaseComponent::StaticType();
        t.m_Base = &base;
        t.m_UpdateOrder = base.m_UpdateOrder;
    }
    if constexpr (HasDescribe<T>) {
        T proto;
        TypeBuilder<T> b(t, proto);
        T::Describe(b);
    }
    return t;
}
} // namespace detail

// Every concrete component type names itself with this macro:
//     class Spinner : public eng::Component { ENG_COMPONENT(Spinner) ... };
// A type derived from another concrete component adds ENG_COMPONENT_BASE(Base)
// so it inherits the base's settings, messages and routines.
#define ENG_COMPONENT(TypeName)                                                                   \
public:                                                                                           \
    static const ::eng::ComponentType& StaticType() {                                             \
        static const ::eng::ComponentType t = ::eng::detail::MakeComponentType<TypeName>(#TypeName); \
        return t;                                                                                 \
    }                                                                                             \
    const ::eng::ComponentType& GetType() const override { return StaticType(); }                \
    /* Named from inside the class, where its own hooks are reachable even when private. */      \
    static constexpr unsigned EngUpdateHooks() {                                                  \
        return ::eng::detail::OverriddenHooks<decltype(&TypeName::FixedUpdate),                   \
                                              decltype(&TypeName::Update),                        \
                                              decltype(&TypeName::LateUpdate)>();                 \
    }                                                                                             \
                                                                                                  \
private:

#define ENG_COMPONENT_BASE(Base)                                                                  \
public:                                                                                           \
    using BaseComponent = Base;                                                                   \
                                                                                                  \
private:

// Registers T by name so data files can create it.
template <class T> void RegisterComponent() { ComponentType::Register(T::StaticType()); }
template <class T> void UnregisterComponent() { ComponentType::Unregister(T::StaticType()); }

} // namespace eng
