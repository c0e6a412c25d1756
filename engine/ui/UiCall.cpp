/*
 * Carries calls bound in data from JSON to the components that handle them. Read fills a UiCall
 * and Write turns it back; CheckUiCalls walks a scene's object tree and counts bindings that
 * cannot be delivered; Invoke sends the method name as a message to the target. The checks only
 * log and count, so a faulty binding stays in its list and Invoke meets it again.
 */
#include "engine/ui/UiCall.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"

namespace eng {

void UiCall::Invoke(const MessageArg& valueIfNoArg) const {
    GameObject* g = target.Get();
    if (!g) {
        Log::Warn("UI call \"", method, "\": its target object is missing");
        return;
    }
    // The bound argument wins over the caller's value: a slider call with an "arg" of 1 sends 1
    // wherever the slider stands.
    g->SendMessage(method, std::holds_alternative<std::monostate>(arg) ? valueIfNoArg : arg);
}

void InvokeAll(const std::vector<UiCall>& calls, const MessageArg& valueIfNoArg) {
    // A handler may change the list (rebinding): call a copy.
    std::vector<UiCall> copy = calls;
    for (const UiCall& c : copy) c.Invoke(valueIfNoArg);
}

namespace {

// Looks the name up in each component's registered type, so checking a binding doesn't run its
// handler.
bool Answers(const GameObject& g, std::string_view method) {
    for (const auto& c : g.Components())
        if (c->GetType().FindMessage(method)) return true;
    return false;
}

// A call adds at most one fault, because the handler can only be looked up once the target is
// known to exist.
int CheckCalls(const Scene& scene, const GameObject& owner, const char* kind, const std::vector<UiCall>& calls) {
    int faults = 0;
    for (const UiCall& c : calls) {
        const GameObject* target = c.target.Get();
        if (!target) {
            Log::Warn("scene \"", scene.GetName(), "\": ", kind, " \"", owner.GetPath(), "\" calls \"", c.method,
                      "\" on a target object that is missing");
            ++faults;
        } else if (!Answers(*target, c.method)) {
            Log::Warn("scene \"", scene.GetName(), "\": ", kind, " \"", owner.GetPath(), "\" calls \"", c.method,
                      "\", which nothing on \"", target->GetPath(), "\" answers");
            ++faults;
        }
    }
    return faults;
}

// Goes depth first through the children without testing whether an object is active, so hidden
// screens are checked too.
int CheckTree(const Scene& scene, const GameObject& g) {
    int faults = 0;
    for (const auto& c : g.Components()) {
        if (auto* b = ComponentCast<Button>(c.get())) faults += CheckCalls(scene, g, "button", b->OnClickCalls());
        else if (auto* s = ComponentCast<Slider>(c.get())) faults += CheckCalls(scene, g, "slider", s->ValueChangedCalls());
    }
    for (const auto& ch : g.Children()) faults += CheckTree(scene, *ch);
    return faults;
}

} // namespace

int CheckUiCalls(const Scene& scene) {
    int faults = 0;
    for (const GameObject* root : scene.GetRootGameObjects()) faults += CheckTree(scene, *root);
    return faults;
}

// Reports a problem and carries on with the next key, so one pass can name several faults. A value
// that isn't an object ends the read at once and leaves v as it was.
void SettingTraits<UiCall>::Read(UiCall& v, const Json& j, SettingReadContext& ctx) {
    if (!j.IsObject()) {
        ctx.Problem(std::string("expected {\"target\", \"method\"}, found ") + j.TypeName());
        return;
    }
    for (const auto& [key, value] : j.Members()) {
        if (key == "target") {
            ctx.PushKey("target");
            SettingTraits<Handle<GameObject>>::Read(v.target, value, ctx);
            ctx.PopKey();
        } else if (key == "method") {
            if (value.IsString() && !value.AsString().empty()) v.method = value.AsString();
            else ctx.Problem("\"method\" should be a handler name");
        } else if (key == "arg") {
            // Integers are tested before numbers in general, so 3 is stored as an int and 3.5 as a
            // float. A null is accepted and leaves the argument unchanged.
            if (value.IsBool()) v.arg = value.AsBool();
            else if (value.IsInteger()) v.arg = value.AsInt();
            else if (value.IsNumber()) v.arg = value.AsFloat();
            else if (value.IsString()) v.arg = value.AsString();
            else if (!value.IsNull()) ctx.Problem("\"arg\" should be a bool, number or string");
        } else {
            ctx.Problem("unknown key \"" + key + "\"");
        }
    }
    // This tests the stored method, not the key: an empty "method" read into a fresh call is
    // reported both above and here. The target is tested by its key, whatever the handle resolved
    // to.
    if (v.method.empty()) ctx.Problem("the call names no \"method\"");
    if (!j.Find("target")) ctx.Problem("the call names no \"target\" object");
}

Json SettingTraits<UiCall>::Write(const UiCall& v) {
    Json o = Json::MakeObject();
    o.Set("target", SettingTraits<Handle<GameObject>>::Write(v.target));
    o.Set("method", Json(v.method));
    std::visit(
        [&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            // An unset argument matches none of these types, so no "arg" key is written and
            // reading the result into a fresh call leaves it unset.
            if constexpr (std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
                          std::is_same_v<A, std::string>)
                o.Set("arg", Json(a));
        },
        v.arg);
    return o;
}

} // namespace eng
