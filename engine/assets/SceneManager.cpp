/*
 * Queues scene loads and unloads and carries them out in SceneOps on a later frame. A request
 * becomes a SceneOperation stamped with its frame; Advance then moves it on, with m_Stage
 * recording how far it has come, until Finish marks it done. A scene comes from a builder
 * registered in code or, failing that, from a JSON file that SceneLoader turns into detached
 * roots. Builders and listeners are kept for the process, apart from any one manager.
 */
#include "engine/assets/SceneManager.h"

#include <map>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/AsyncRead.h"
#include "engine/core/FileUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// A local static is created on first use, so builders can be registered before any manager exists
// and stay when one goes away.
std::map<std::string, SceneManager::Builder>& Builders() {
    static std::map<std::string, SceneManager::Builder> b;
    return b;
}

SceneManager::LoadListener& Listener() {
    static SceneManager::LoadListener l;
    return l;
}

SceneManager::FailListener& OnFail() {
    static SceneManager::FailListener l;
    return l;
}

// A fail listener replaces the error log, so it has to report the failure itself if that is
// wanted.
void Failed(const std::string& name, const std::string& why) {
    if (OnFail()) OnFail()(name, why);
    else Log::Error("scene \"", name, "\" was not loaded: ", why);
}

// The name goes into the path as it stands, so callers check it with IsValidPath before coming
// here.
std::string SceneFile(const std::string& name) { return Resources::FindFile("scenes/" + name, ".json"); }

// Big enough for a scene of several hundred thousand objects; a file past it
// is a mistake (or an attack) that would otherwise take the machine's memory.
const FileSizeLimit SceneFileLimit{64u << 20, "a scene file"};
} // namespace

// May run on a worker thread, so faults are returned in the result for the main thread to log.
SceneOperation::FileRead SceneOperation::ReadFile(const std::string& file) {
    FileRead r;
    std::string text;
    std::string why;
    if (!ReadWholeFile(file, text, SceneFileLimit, &why)) r.problems.push_back(why);
    else r.ok = SceneLoader::Parse(text, file, r.doc, r.problems);
    return r;
}

// The operation keeps the scene's id and searches the loaded scenes each time, so after an unload
// this gives null and not a dangling pointer. Id 0 means no scene.
Scene* SceneOperation::GetScene() const {
    if (m_SceneId == 0) return nullptr;
    for (Scene* s : World::Current().LoadedScenes())
        if (s->GetId() == m_SceneId) return s;
    return nullptr;
}

SceneManager::SceneManager() = default;
SceneManager::~SceneManager() = default;
SceneManager* SceneManager::Current() { return World::CurrentSystem<SceneManager>(); }

void SceneManager::SetLoadListener(LoadListener listener) { Listener() = std::move(listener); }
void SceneManager::SetFailListener(FailListener listener) { OnFail() = std::move(listener); }

// Registering a name again replaces its builder. A builder also takes precedence over a scene file
// of the same name.
void SceneManager::RegisterBuilder(const std::string& name, Builder builder) { Builders()[name] = std::move(builder); }
void SceneManager::ClearBuilders() { Builders().clear(); }

bool SceneManager::Exists(const std::string& name) {
    return Builders().count(name) || (Resources::IsValidPath(name) && !SceneFile(name).empty());
}

std::shared_ptr<SceneOperation> SceneManager::Enqueue(std::shared_ptr<SceneOperation> op) {
    op->m_RequestFrame = Time::FrameCount();
    SceneManager* manager = Current();
    if (!manager) {
        // The caller still gets an operation, already done and failed, so code polling it does not
        // wait forever.
        Log::Error("scene \"", op->m_Name, "\" requested with no scene manager running");
        op->m_Done = op->m_Failed = true;
        return op;
    }
    manager->m_Ops.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneOperation>();
    op->m_Name = name;
    op->m_Mode = mode;
    op->m_Stage = -1;   // synchronous: read, build and wake in one step 2
    return Enqueue(op);
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode,
                                                            bool rootsInactive) {
    auto op = std::make_shared<SceneOperation>();
    op->m_Name = name;
    op->m_Mode = mode;
    op->m_RootsInactive = rootsInactive;
    // Start reading now; the worker only touches the file and the parser.
    if (!Builders().count(name) && Resources::IsValidPath(name)) {
        std::string file = SceneFile(name);
        if (!file.empty()) {
            // The path is captured by value because the worker can still be reading after this
            // function has returned.
            op->m_Read = StartRead([file] { return SceneOperation::ReadFile(file); });
            op->m_Stage = 1;
        }
    }
    // If neither a builder nor a file was found, the operation is queued all the same; Advance
    // looks again and reports the failure.
    return Enqueue(op);
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneOperation>();
    op->m_Kind = SceneOperation::Kind::Unload;
    op->m_Name = name;
    return Enqueue(op);
}

Scene* SceneManager::GetSceneByName(const std::string& name) { return World::Current().FindScene(name); }
Scene* SceneManager::GetActiveScene() { return World::Current().GetActiveScene(); }
bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene) return false;
    World::Current().SetActiveScene(*scene);
    // Asks the world again, so true means the change really took effect.
    return World::Current().GetActiveScene() == scene;
}

void SceneManager::SceneOps() {
    Resources::PumpAsync();
    const std::int64_t frame = Time::FrameCount();
    // Operations requested during this step (by waking objects) wait for the next frame.
    std::vector<std::shared_ptr<SceneOperation>> ops = m_Ops;
    // Looping over a copy also keeps the iterators valid when a waking object's request grows
    // m_Ops. Requests from frame 10 are first advanced in frame 11: LoadScene finishes there,
    // while a background file load whose read is ready builds in 11 and wakes in 12.
    for (auto& op : ops)
        if (op->m_RequestFrame < frame && !op->m_Done) Advance(*op);
    std::erase_if(m_Ops, [](auto& op) { return op->m_Done; });
}

void SceneManager::Finish(SceneOperation& op, Scene* scene) {
    op.m_Done = true;
    op.m_Progress = 1.0f;
    // A null scene counts as failure for a load only; unloads pass null as their normal result.
    op.m_Failed = scene == nullptr && op.m_Kind == SceneOperation::Kind::Load;
    op.m_SceneId = scene ? scene->GetId() : 0;
}

// Stage -1 does everything in one call, 1 waits for a background read, and 2 means the file's
// objects are built and wait to be attached.
void SceneManager::Advance(SceneOperation& op) {
    World& w = World::Current();
    if (op.m_Kind == SceneOperation::Kind::Unload) {
        Scene* s = w.FindScene(op.m_Name);
        if (!s) Log::Warn("scene \"", op.m_Name, "\" is not loaded; nothing to unload");
        else w.UnloadSceneNow(*s);
        Finish(op, nullptr);
        return;
    }

    auto builder = Builders().find(op.m_Name);
    const bool fromCode = builder != Builders().end();
    if (!fromCode) {
        if (op.m_Stage == -1 || op.m_Stage == 0 || op.m_Stage == 1) {
            SceneOperation::FileRead read;
            std::string file;
            if (op.m_Stage == 1) {
                if (Resources::SteadyLoads()) op.m_Read.wait();
                // A wait of zero seconds just polls, so an unfinished read costs this frame
                // nothing. With steady loads the wait above has already made it ready.
                if (op.m_Read.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                    op.m_Progress = 0.3f;
                    return;
                }
                read = op.m_Read.get();
                file = SceneFile(op.m_Name);
            } else {
                file = Resources::IsValidPath(op.m_Name) ? SceneFile(op.m_Name) : std::string();
                if (file.empty()) {
                    Finish(op, nullptr);
                    Failed(op.m_Name, "not found (looked for scenes/" + op.m_Name + ".json)");
                    return;
                }
                read = SceneOperation::ReadFile(file);
            }
            op.m_Problems = std::move(read.problems);
            // The document is built only if the read succeeded. The detached roots stay in m_Built
            // until the attach below.
            op.m_Unreadable = !read.ok || !SceneLoader::BuildScene(read.doc, file, op.m_Built, op.m_Problems);
            // Background loads wake their objects at the next step 2.
            const bool wakeLater = op.m_Stage != -1;
            // Set after wakeLater has looked at the old stage. From here on the read is not taken
            // a second time.
            op.m_Stage = 2;
            if (wakeLater) {
                op.m_Progress = 0.9f;
                return;
            }
        }
        // A file that cannot be read or parsed, or is no scene, loads nothing
        // and leaves the loaded scenes alone.
        if (op.m_Unreadable) {
            Finish(op, nullptr);
            std::string why = "unreadable";
            // The first problem becomes the reason given to Failed and is removed from the list,
            // so it is not reported twice.
            if (!op.m_Problems.empty()) {
                why = std::move(op.m_Problems.front());
                op.m_Problems.erase(op.m_Problems.begin());
            }
            SceneLoader::Report(op.m_Problems);
            Failed(op.m_Name, why);
            return;
        }
        SceneLoader::Report(op.m_Problems);
    } else if (op.m_Stage == 0 && op.m_Mode == LoadSceneMode::Additive) {
        // Scenes made in code still take the same number of frames as file scenes.
        op.m_Stage = 2;
        op.m_Progress = 0.9f;
        return;
    }

    // Clearing has to come before CreateScene, or the new scene would be cleared along with the
    // old ones.
    if (op.m_Mode == LoadSceneMode::Single) w.ClearLoadedScenesNow();
    Scene& scene = w.CreateScene(op.m_Name);
    if (op.m_Mode == LoadSceneMode::Single || !w.GetActiveScene()) w.SetActiveScene(scene);
    if (fromCode) {
        // New objects go to the active scene: build there, then restore.
        Scene* prev = w.GetActiveScene();
        w.SetActiveScene(scene);
        builder->second(scene);
        // An additive load gives the active role back to the scene that had it; after a single
        // load the new scene stays active.
        if (prev && prev != &scene && op.m_Mode == LoadSceneMode::Additive) w.SetActiveScene(*prev);
        if (op.m_RootsInactive)
            for (GameObject* root : scene.GetRootGameObjects()) root->SetActive(false);
    } else {
        // File roots are still detached, so the flag is set before Attach and they arrive
        // inactive. Roots made by a builder are already in the scene and go through the ordinary
        // SetActive.
        if (op.m_RootsInactive)
            for (auto& root : op.m_Built) root->SetActiveSelfSilently(false);
        SceneLoader::Attach(scene, op.m_Built);
    }
    // Finishing first lets a listener that looks at the operation find it done, with its scene
    // set.
    Finish(op, &scene);
    if (Listener()) Listener()(scene, op.m_Mode);
}

} // namespace eng
