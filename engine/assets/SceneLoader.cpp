/*
 * Builds trees of detached objects from parsed scene and template JSON. BuildScene and BuildRoot
 * each set up one Build, whose setting context and problem list serve the whole recursion, and
 * call BuildObject, which clones a template or makes a new object and then applies keys,
 * components, children and overrides in that order. Setting reads can queue work in the context,
 * which runs once the trees are complete. A faulty entry adds a message and is skipped while its
 * neighbours are still built. Attaching the roots and logging the messages are separate steps for
 * the caller.
 */
#include "engine/assets/SceneLoader.h"

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Shared state of one file's build: where we are, what went wrong, the
// references to resolve at the end.
struct Build {
    std::string file;
    std::vector<std::string>* problems;
    SettingReadContext ctx;
    std::string parentPath;   // object path of the parent being built, for messages

    void Problem(const std::string& jsonPath, const std::string& what) {
        problems->push_back(file + ": " + jsonPath + ": " + what);
    }
};

// Serves the unknown-key checks of both objects and override entries. A key newly handled in
// ApplyObjectKeys or BuildObject has to be listed here too, or files using it get an "unknown key"
// message.
const char* const ObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                                  "components", "children", "template", "overrides"};

bool IsObjectKey(std::string_view k) {
    for (const char* o : ObjectKeys)
        if (k == o) return true;
    return false;
}

// On bad input out keeps its value, so callers fill it with the current value first and can write
// it back either way.
void ReadVec3(const Json& j, Vec3& out, Build& b, const std::string& path) {
    if (!j.IsArray() || j.Size() != 3 || !j[0].IsNumber() || !j[1].IsNumber() || !j[2].IsNumber()) {
        b.Problem(path, "expected an array of 3 numbers");
        return;
    }
    out = {j[0].AsFloat(), j[1].AsFloat(), j[2].AsFloat()};
}

// Applies the placement and flag keys present in j to obj.
void ApplyObjectKeys(const Json& j, GameObject& obj, Build& b, const std::string& path) {
    // A key that is absent changes nothing, so a template copy keeps the template's values for
    // whatever its instance leaves out.
    if (const Json* v = j.Find("name")) {
        if (v->IsString()) obj.SetName(v->AsString());
        else b.Problem(path + ".name", "expected a string");
    }
    if (const Json* v = j.Find("tag")) {
        if (v->IsString()) obj.SetTag(v->AsString());
        else b.Problem(path + ".tag", "expected a string");
    }
    if (const Json* v = j.Find("layer")) {
        // A number must lie in 0 to Layers::Count - 1. A name is accepted when NameToLayer gives
        // an index of 0 or more; anything else leaves the layer as it was.
        if (v->IsInteger() && v->AsInt() >= 0 && v->AsInt() < Layers::Count) obj.SetLayer(v->AsInt());
        else if (v->IsString() && Layers::NameToLayer(v->AsString()) >= 0) obj.SetLayer(Layers::NameToLayer(v->AsString()));
        else b.Problem(path + ".layer", "expected a layer number 0-31 or a layer name, found " + v->Dump());
    }
    if (const Json* v = j.Find("active")) {
        if (v->IsBool()) obj.SetActiveSelfSilently(v->AsBool());
        else b.Problem(path + ".active", "expected a bool");
    }
    Transform& t = obj.GetTransform();
    if (const Json* v = j.Find("position")) {
        Vec3 p = t.GetLocalPosition();
        ReadVec3(*v, p, b, path + ".position");
        t.SetLocalPosition(p);
    }
    if (const Json* v = j.Find("rotation")) {
        Quat q = t.GetLocalRotation();
        // The Quat reader reports through the context instead of Problem, so the context must
        // point at this key. Object path and component are cleared because they may still name the
        // last component read.
        b.ctx.jsonPath = path + ".rotation";
        b.ctx.objectPath.clear();
        b.ctx.component.clear();
        SettingTraits<Quat>::Read(q, *v, b.ctx);
        t.SetLocalRotation(q);
    }
    if (const Json* v = j.Find("scale")) {
        Vec3 s = t.GetLocalScale();
        ReadVec3(*v, s, b, path + ".scale");
        t.SetLocalScale(s);
    }
}

// Each key is matched to a setting descriptor of the component's type, whose read function stores
// the value. "enabled" is handled here, before that lookup. skipTypeKeys is true for a component
// entry, where "type" names the component, and false for an override's "set", where "type" is
// looked up like any other setting.
void ReadSettings(const Json& settings, Component& comp, Build& b, const std::string& path, bool skipTypeKeys) {
    const ComponentType& type = comp.GetType();
    for (const auto& [key, value] : settings.Members()) {
        if (skipTypeKeys && key == "type") continue;
        if (key == "enabled") {
            if (value.IsBool()) comp.SetEnabledSilently(value.AsBool());
            else b.Problem(path + ".enabled", "expected a bool");
            continue;
        }
        const SettingDesc* d = type.FindSetting(key);
        if (!d) {
            b.Problem(path + "." + key, "unknown setting of " + type.Name());
            continue;
        }
        // One context serves the whole build, so its location fields are set again for each
        // setting; otherwise messages would carry the place of an earlier one.
        b.ctx.jsonPath = path;
        b.ctx.objectPath = b.parentPath.empty() ? comp.GetGameObject().GetPath()
                                                : b.parentPath + "/" + comp.GetGameObject().GetPath();
        b.ctx.component = type.Name();
        b.ctx.keys.clear();
        d->read(comp, value, b.ctx);
    }
}

void AddComponents(const Json& list, GameObject& obj, Build& b, const std::string& path) {
    if (!list.IsArray()) {
        b.Problem(path, "expected an array of components");
        return;
    }
    // A bad entry is passed over and the index still advances, so the number in a message is the
    // position in the file's array.
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const Json& c = list[i];
        std::string cp = path + "[" + std::to_string(i) + "]";
        if (!c.IsObject() || !c["type"].IsString()) {
            b.Problem(cp, "expected an object with a \"type\" string");
            continue;
        }
        const ComponentType* type = ComponentType::Find(c["type"].AsString());
        if (!type) {
            b.Problem(cp + ".type", "unknown component type \"" + c["type"].AsString() + "\" on object \"" +
                                        (b.parentPath.empty() ? obj.GetPath() : b.parentPath + "/" + obj.GetPath()) + "\"");
            continue;
        }
        std::unique_ptr<Component> comp = type->Create();
        // The reference is taken before the move empties comp. The component joins its object
        // before its settings are read because ReadSettings asks it for its game object to build
        // the object path.
        Component& ref = *comp;
        obj.AdoptComponentDetached(std::move(comp));
        ReadSettings(c, ref, b, cp, true);
    }
}

std::unique_ptr<GameObject> BuildObject(const Json& j, Build& b, const std::string& path);

// Entries run in list order on the finished copy, so an entry that renames an object changes the
// path later entries must use for it.
void ApplyOverrides(const Json& list, GameObject& root, Build& b, const std::string& path) {
    if (!list.IsArray()) {
        b.Problem(path, "expected an array of overrides");
        return;
    }
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const Json& o = list[i];
        std::string op = path + "[" + std::to_string(i) + "]";
        if (!o.IsObject()) {
            b.Problem(op, "expected an object");
            continue;
        }
        // The path starts below the instance's root and leaves out the root's own name. A missing
        // or empty path means the root itself.
        std::string target = o["path"].AsString("");
        Transform* t = target.empty() ? &root.GetTransform() : root.GetTransform().Find(target);
        if (!t) {
            b.Problem(op + ".path", "no object \"" + target + "\" in the template");
            continue;
        }
        GameObject& obj = t->GetGameObject();
        ApplyObjectKeys(o, obj, b, op);
        if (const Json* compName = o.Find("component")) {
            const ComponentType* type = compName->IsString() ? ComponentType::Find(compName->AsString()) : nullptr;
            if (!type) {
                b.Problem(op + ".component", "unknown component type " + compName->Dump());
                continue;
            }
            // The index counts from 0 among components of this exact type. With components A, B, A
            // and "component": "A", "index": 1, the first A compares 0 with 1, B is not counted
            // because the type test fails first, and the second A compares 1 with 1 and is taken.
            int index = o["index"].AsInt(0);
            Component* found = nullptr;
            int seen = 0;
            for (const auto& c : obj.Components())
                if (&c->GetType() == type && seen++ == index) {
                    found = c.get();
                    break;
                }
            if (!found) {
                b.Problem(op + ".component", "object \"" + obj.GetPath() + "\" has no " + type->Name() + " #" +
                                                 std::to_string(index));
                continue;
            }
            if (const Json* set = o.Find("set")) {
                if (set->IsObject()) ReadSettings(*set, *found, b, op + ".set", false);
                else b.Problem(op + ".set", "expected an object of settings");
            }
        }
        for (const auto& [key, value] : o.Members()) {
            (void)value;
            if (key != "path" && key != "component" && key != "index" && key != "set" && !IsObjectKey(key))
                b.Problem(op + "." + key, "unknown override key");
        }
    }
}

// Returns null when j is no object or its template is unusable, and callers then leave that object
// out. Those exits all come before any setting is read, so a dropped object has queued no deferred
// work.
std::unique_ptr<GameObject> BuildObject(const Json& j, Build& b, const std::string& path) {
    if (!j.IsObject()) {
        b.Problem(path, std::string("expected an object, found ") + j.TypeName());
        return nullptr;
    }
    std::unique_ptr<GameObject> obj;
    if (const Json* tpl = j.Find("template")) {
        if (!tpl->IsString()) {
            b.Problem(path + ".template", "expected a resource path");
            return nullptr;
        }
        // The shared pointer keeps the template alive while it is cloned. The keys and overrides
        // below then change the copy and leave the template's own root as it is.
        std::shared_ptr<Template> t = LoadTemplate(tpl->AsString());
        GameObject* root = t ? t->Root() : nullptr;
        if (!root) {
            b.Problem(path + ".template", "template \"" + tpl->AsString() + "\" could not be loaded");
            return nullptr;
        }
        obj = GameObject::CloneDetached(*root);
    } else {
        obj.reset(GameObject::NewDetached(j["name"].AsString("GameObject")));
    }
    for (const auto& [key, value] : j.Members()) {
        (void)value;
        if (!IsObjectKey(key)) b.Problem(path + "." + key, "unknown key");
    }
    ApplyObjectKeys(j, *obj, b, path);
    if (const Json* comps = j.Find("components")) AddComponents(*comps, *obj, b, path + ".components");
    if (const Json* kids = j.Find("children")) {
        if (!kids->IsArray()) {
            b.Problem(path + ".children", "expected an array of objects");
        } else {
            // A child is built before it is adopted, so its own GetPath cannot include its
            // ancestors yet; parentPath supplies them. For root "HUD" with child "Panel", it is
            // "HUD" while Panel is built and "HUD/Panel" while Panel's children are. The old value
            // is put back for the siblings that follow.
            const std::string saved = b.parentPath;
            b.parentPath = saved.empty() ? obj->GetPath() : saved + "/" + obj->GetPath();
            for (std::size_t i = 0; i < kids->Size(); ++i) {
                auto child = BuildObject((*kids)[i], b, path + ".children[" + std::to_string(i) + "]");
                if (child) obj->AdoptChildDetached(std::move(child));
            }
            b.parentPath = saved;
        }
    }
    // Overrides come last, so their paths can also reach children added by this instance.
    if (const Json* ov = j.Find("overrides")) {
        if (!j.Has("template")) b.Problem(path + ".overrides", "overrides need a \"template\"");
        else ApplyOverrides(*ov, *obj, b, path + ".overrides");
    }
    return obj;
}

// Runs after the whole tree exists, so a reference can name an object that comes later in the
// file. A queued function must not queue another: growing the vector would invalidate this loop's
// iterators.
void RunDeferred(Build& b) {
    for (auto& fn : b.ctx.deferred) fn();
    b.ctx.deferred.clear();
}

} // namespace

// Background scene loads call this on a worker thread through SceneOperation::ReadFile, so it must
// touch nothing but its arguments.
bool SceneLoader::Parse(const std::string& text, const std::string& file, Json& out, std::vector<std::string>& problems) {
    JsonError err;
    if (!ParseJson(text, out, &err)) {
        problems.push_back(file + ": " + err.ToString());
        return false;
    }
    return true;
}

// True means the document had the shape of a scene, even if some of its objects were dropped; look
// in problems for those.
bool SceneLoader::BuildScene(const Json& doc, const std::string& file, Roots& roots, std::vector<std::string>& problems) {
    Build b{file, &problems, {}};
    b.ctx.file = file;
    b.ctx.problems = &problems;
    // Splits off the root's name: "HUD/Panel/Icon" looks for a root "HUD" and then "Panel/Icon"
    // below it. If several roots share the name, the search goes on to the next one when the rest
    // of the path is not found.
    b.ctx.findObject = [&roots](const std::string& path) -> GameObject* {
        std::string_view p = path;
        std::size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        for (auto& r : roots) {
            if (r->GetName() != first) continue;
            if (slash == std::string_view::npos) return r.get();
            if (Transform* t = r->GetTransform().Find(p.substr(slash + 1))) return &t->GetGameObject();
        }
        return nullptr;
    };
    if (!doc.IsObject()) {
        b.Problem("(root)", "expected an object with \"objects\", found " + std::string(doc.TypeName()));
        return false;
    }
    const Json* objects = doc.Find("objects");
    if (!objects || !objects->IsArray()) {
        b.Problem("objects", objects ? "expected an array of objects, found " + std::string(objects->TypeName())
                                     : std::string("missing: expected an array of objects"));
        return false;
    }
    for (const auto& [key, value] : doc.Members()) {
        (void)value;
        if (key != "objects") b.Problem(std::string(key), "unknown key");
    }
    // A null result is not added, so a root's index in roots can be lower than its index in the
    // file.
    for (std::size_t i = 0; i < objects->Size(); ++i)
        if (auto obj = BuildObject((*objects)[i], b, "objects[" + std::to_string(i) + "]")) roots.push_back(std::move(obj));
    RunDeferred(b);
    return true;
}

std::unique_ptr<GameObject> SceneLoader::BuildRoot(const Json& j, const std::string& file,
                                                   std::vector<std::string>& problems) {
    Build b{file, &problems, {}};
    b.ctx.file = file;
    b.ctx.problems = &problems;
    GameObject* rootPtr = nullptr;
    // Captures the pointer variable by reference, since the root does not exist yet. Lookups work
    // once it is set below, just before the deferred references run.
    b.ctx.findObject = [&rootPtr](const std::string& path) -> GameObject* {
        if (!rootPtr) return nullptr;
        if (path.empty() || path == ".") return rootPtr;
        // The path is first tried relative to the root, so a child with the root's name wins over
        // the root. For root "Door", "Door/Handle" then falls back to "Handle", while "Doorway" is
        // rejected because the character after "Door" is not a slash.
        if (Transform* t = rootPtr->GetTransform().Find(path)) return &t->GetGameObject();
        // Also accept a path that starts with the root's own name.
        const std::string& rn = rootPtr->GetName();
        if (path == rn) return rootPtr;
        if (path.size() > rn.size() && path.compare(0, rn.size(), rn) == 0 && path[rn.size()] == '/')
            if (Transform* t = rootPtr->GetTransform().Find(std::string_view(path).substr(rn.size() + 1)))
                return &t->GetGameObject();
        return nullptr;
    };
    std::unique_ptr<GameObject> root = BuildObject(j, b, "(root)");
    rootPtr = root.get();
    RunDeferred(b);
    return root;
}

// Ownership of each root passes to the world, which leaves empty pointers in the list; clearing it
// keeps callers from using them.
void SceneLoader::Attach(Scene& scene, Roots& roots) {
    World& w = World::Current();
    for (auto& r : roots) w.AttachDetached(std::move(r), &scene);
    roots.clear();
}

void SceneLoader::Report(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) Log::Warn(p);
}

} // namespace eng
