#pragma once
// Loads and unloads scenes by name ("MenuTitle" -> assets/scenes/MenuTitle.json,
// or a scene registered in code). Every request is carried out at the
// scene-operations step of a later frame, never inside the call: a single
// load destroys every object of every loaded scene except survivors, then the
// new scene becomes active; an additive load reads and parses its file on a
// worker, builds the objects at the next step 2 and wakes them at the one
// after, so it spans several frames and is observed through its operation.
// The engine system owns the pending operations; main thread only.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Json.h"

namespace eng {

class Scene;
class GameObject;

enum class LoadSceneMode { Single, Additive };

class SceneOperation {
public:
    bool IsDone() const { return m_Done; }
    float Progress() const { return m_Progress; }
    // The loaded scene once done; nullptr for unloads and failed loads.
    Scene* GetScene() const;
    bool Failed() const { return m_Failed; }
    const std::string& SceneName() const { return m_Name; }

private:
    friend class SceneManager;
    enum class Kind { Load, Unload };
    Kind m_Kind = Kind::Load;
    LoadSceneMode m_Mode = LoadSceneMode::Single;
    std::string m_Name;
    bool m_Done = false;
    bool m_Failed = false;
    float m_Progress = 0;
    std::int64_t m_RequestFrame = 0;
    int m_Stage = 0;   // 0 waiting to read, 1 reading, 2 built, 3 done
    struct FileRead {
        Json doc;
        std::vector<std::string> problems;
        bool ok = false;   // read and parsed
    };
    static FileRead ReadFile(const std::string& file);
    std::future<FileRead> m_Read;
    std::vector<std::unique_ptr<GameObject>> m_Built;
    std::vector<std::string> m_Problems;
    bool m_Unreadable = false;   // the file could not be read or parsed: load nothing
    bool m_RootsInactive = false;   // build every root with its own active flag off
    int m_SceneId = 0;
};

class SceneManager : public EngineSystem {
public:
    SceneManager();
    ~SceneManager() override;
    const char* Name() const override { return "SceneManager"; }
    void SceneOps() override;

    // Replaces every loaded scene at the next frame (survivors stay).
    static std::shared_ptr<SceneOperation> LoadScene(const std::string& name,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
    // The same, spread over frames; Additive keeps the active scene. With
    // rootsInactive every root object arrives with its own active flag off, so
    // nothing in a file scene wakes (no Awake, OnEnable or Start) until the
    // caller activates a root. A scene made in code is built awake and then
    // has its roots deactivated.
    static std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Additive,
                                                          bool rootsInactive = false);
    static std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);

    static Scene* GetSceneByName(const std::string& name);
    static Scene* GetActiveScene();
    static bool SetActiveScene(Scene* scene);
    // Whether a scene of that name can be loaded.
    static bool Exists(const std::string& name);

    // A scene made in code: builder fills the new scene (its objects wake after it returns).
    using Builder = std::function<void(Scene&)>;
    static void RegisterBuilder(const std::string& name, Builder builder);
    // Forgets every scene made in code (a test starting over: the builders are
    // process-wide, and one case's stand-ins must not answer the next's loads).
    static void ClearBuilders();

    // The scene manager of the current world, or nullptr.
    static SceneManager* Current();

    // Called once for every scene a load has made (after its objects were
    // attached), with the mode of that load; empty to remove. One listener.
    using LoadListener = std::function<void(Scene&, LoadSceneMode)>;
    static void SetLoadListener(LoadListener listener);
    // Called once for every load that fails (no such scene, or its file cannot
    // be read, is no JSON or is no scene), with the scene's name and what was
    // wrong ("scenes/X.json: line 1, column 2: ..."); empty to remove. One
    // listener; with none, the failure is logged as an error.
    using FailListener = std::function<void(const std::string& name, const std::string& why)>;
    static void SetFailListener(FailListener listener);

private:
    static std::shared_ptr<SceneOperation> Enqueue(std::shared_ptr<SceneOperation> op);
    void Advance(SceneOperation& op);
    void Finish(SceneOperation& op, Scene* scene);

    std::vector<std::shared_ptr<SceneOperation>> m_Ops;
};

} // namespace eng
