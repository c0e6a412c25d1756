#include "engine/assets/Template.h"

#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

Template::Template(Json data, std::string file) : m_Data(std::move(data)), m_File(std::move(file)) {}

Template::~Template() {
    // Cached templates outlive the world at exit; with no world their objects are gone already.
    if (World* w = World::CurrentOrNull())
        if (GameObject* r = m_Root.Get()) w->MarkDestroy(r);
}

namespace {

// Templates whose hierarchies are being built, outermost first: a template
// that names one of these (itself, or one that includes it) is a cycle.
struct Building {
    // inCycle is set by a nested Root() call and read by the outer call that pushed the entry,
    // once its build returns.
    const Template* tpl;
    bool inCycle;
};
std::vector<Building>& BuildStack() {
    static std::vector<Building> stack;
    return stack;
}

} // namespace

GameObject* Template::Root() const {
    if (GameObject* r = m_Root.Get()) return r;
    // A failed build is remembered, so its problems are logged once and it is not retried. Having
    // no world does not count as failure, and a later call can still succeed.
    if (m_Failed || !World::CurrentOrNull()) return nullptr;
    std::vector<Building>& stack = BuildStack();
    // If X names A, A names B and B names A, the stack is X, A, B when A is asked for again. The
    // match is at i = 1, the chain reads "A -> B -> A", and A and B are marked while X is not.
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (stack[i].tpl != this) continue;
        // Every template on the loop fails: none of them can be built whole.
        auto name = [](const Template* t) { return t->GetPath().empty() ? t->m_File : t->GetPath(); };
        std::string chain;
        for (std::size_t k = i; k < stack.size(); ++k) {
            chain += name(stack[k].tpl) + " -> ";
            stack[k].inCycle = true;
        }
        Log::Warn("template cycle: ", chain, name(this), " (", m_File,
                  "); the objects that name these templates are not loaded");
        return nullptr;
    }
    stack.push_back({this, false});
    std::vector<std::string> problems;
    std::unique_ptr<GameObject> root = SceneLoader::BuildRoot(m_Data, m_File, problems);
    // Nested calls pop their own entries, so the back is this template's again; the flag must be
    // read before the pop. It is read through back() since nested pushes may have reallocated the
    // vector.
    const bool inCycle = stack.back().inCycle;
    stack.pop_back();
    SceneLoader::Report(problems);
    // A root built inside a cycle is incomplete, and is discarded here with its unique_ptr.
    if (!root || inCycle) {
        m_Failed = true;
        return nullptr;
    }
    World& w = World::Current();
    GameObject& g = w.AttachDetached(std::move(root), &w.StorageScene());
    m_Root = Handle<GameObject>(&g);
    return &g;
}

GameObject* Template::Instantiate(Transform* parent) const {
    GameObject* r = Root();
    return r ? &GameObject::Instantiate(*r, parent) : nullptr;
}

GameObject* Template::Instantiate(Vec3 position, Quat rotation, Transform* parent) const {
    GameObject* r = Root();
    return r ? &GameObject::Instantiate(*r, position, rotation, parent) : nullptr;
}

void Template::RegisterLoader() {
    Resources::SetSizeLimit<Template>({64u << 20, "a template file"});
    Resources::RegisterLoader<Template>({".json"}, [](const AssetSource& src) -> std::shared_ptr<Asset> {
        Json doc;
        std::vector<std::string> problems;
        if (!SceneLoader::Parse(src.bytes, src.file, doc, problems)) {
            SceneLoader::Report(problems);
            return nullptr;
        }
        // Anything but an object cannot hold an object's keys: refused here,
        // so every user of the template sees it missing, never a template
        // whose copies come out empty.
        if (!doc.IsObject()) {
            Log::Warn(src.file, ": (root): a template is an object, not ", doc.TypeName());
            return nullptr;
        }
        return std::make_shared<Template>(std::move(doc), src.file);
    });
}

std::shared_ptr<Template> LoadTemplate(const std::string& path) { return Resources::Load<Template>(path); }

} // namespace eng
