// Templates, instantiation, scene files and the faults data files can have.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/AssetsModule.h"
#include "engine/assets/OnDemandFiles.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "tests/support/Probe.h"

using namespace eng;
using test::Probe;
using test::ProbeLog;

namespace {

// A throwaway resource root with the files a test writes.
class DataFixture : public ::testing::Test {
protected:
    // The roots, the resource cache, the load mode and the probe log are process-wide, so a test
    // starts by putting each in a known state. The world is a member and therefore already exists
    // when this runs.
    void SetUp() override {
        InitAssets();
        RegisterComponent<Probe>();
        // The folder name joins the run's seed and the test's name, which keeps tests of this
        // fixture apart. A rerun with the same seed gives the same folder, so leftovers are
        // removed before it is created.
        m_Root = std::filesystem::temp_directory_path() /
                 ("fitrun-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "scenes");
        // Saved before SetRoots replaces them, since TearDown has to hand the same list back to
        // the tests that follow.
        m_SavedRoots = Resources::Roots();
        Resources::SetRoots({m_Root.string()});
        // Tests reuse paths such as Prefab/Hero. An asset cached by an earlier test under the same
        // path would otherwise answer in place of the file written here.
        Resources::ClearCache();
        // Scene loads advance through this system, which is why the tests request a load and then
        // run world.Frame to see its result.
        world.AddSystem(std::make_unique<SceneManager>());
        ProbeLog().clear();
        // Files are read on a worker; steady loads wait for the read at its
        // step, so a load ends at the same frame however busy the machine is.
        Resources::SetSteadyLoads(true);
    }
    // Runs before the world member is destroyed, so objects still alive at this point outlive the
    // folder and the cache they were loaded from.
    void TearDown() override {
        Resources::SetSteadyLoads(false);
        Resources::SetRoots(m_SavedRoots);
        Resources::ClearCache();
        std::filesystem::remove_all(m_Root);
    }
    // The path is relative to the test's root, and missing parent folders are made. The stream is
    // a temporary that closes at the end of its statement, so the text is on disk before a load
    // asks for it. Writing a path again replaces the old text.
    void Write(const std::string& rel, const std::string& text) {
        auto p = m_Root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::filesystem::path m_Root;
    std::vector<std::string> m_SavedRoots;
    World world;
};

// The two probes refer to each other across the tree: the root's target names Canvas/Text, and the
// text's target "." means the template's root, not the object holding the probe. Canvas is
// inactive, so the probe below it also shows whether waking respects the active flag.
const char* CharacterTemplate = R"({
  "name": "Hero", "tag": "Player",
  "components": [{"type": "Probe", "label": "root", "target": "Canvas/Text"}],
  "children": [
    {"name": "Canvas", "active": false, "children": [
      {"name": "Text", "position": [0, 2, 0], "components": [{"type": "Probe", "label": "text", "target": "."}]}
    ]}
  ]
})";

TEST(SceneManagerBuilders, ClearedBuildersNoLongerAnswerLoads) {
    // Builders are process-wide: a test that starts over clears them, so one
    // case's stand-in scene cannot answer the next case's load.
    SceneManager::RegisterBuilder("StandInOnly", [](Scene&) { GameObject::Create("StandIn"); });
    // Asked before the clear as well: without a true here, the false below could just mean that
    // the registration did not take.
    EXPECT_TRUE(SceneManager::Exists("StandInOnly"));
    SceneManager::ClearBuilders();
    EXPECT_FALSE(SceneManager::Exists("StandInOnly")) << "no file of that name either";
}

TEST_F(DataFixture, InstantiatedTemplatesRemapInternalReferencesAndKeepExternalOnes) {
    Write("Prefab/Hero.json", CharacterTemplate);
    std::shared_ptr<Template> t = LoadTemplate("Prefab/Hero");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->Root());
    // Loading builds the template's objects, probes included, so a wake during the load would have
    // left an entry in the log.
    EXPECT_TRUE(ProbeLog().empty()) << "stored templates never wake";

    GameObject& outside = GameObject::Create("Outside");
    GameObject* a = t->Instantiate();
    ASSERT_TRUE(a);
    // Awake before Instantiate returns; the inactive child's probe has not woken.
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"root.Awake", "root.OnEnable"}));
    Probe* rootProbe = a->GetComponent<Probe>();
    // Canvas is inactive in the copy, and the path lookup has to reach through it all the same.
    GameObject* text = &a->GetTransform().Find("Canvas/Text")->GetGameObject();
    EXPECT_EQ(rootProbe->m_Target.Get(), text) << "reference inside the copy points at the copy";
    // The "." of the template now leads to the root of the copy, so references are remapped
    // upwards as well as downwards.
    EXPECT_EQ(text->GetComponent<Probe>()->m_Target.Get(), a);
    EXPECT_FALSE(text->ActiveInHierarchy()) << "the copy keeps the template's active flags";
    EXPECT_EQ(a->GetTag(), "Player");

    // A copy of a live object: a reference to something outside the copied tree is kept.
    rootProbe->m_Target = Handle<GameObject>(&outside);
    // The root's probe pointed into its own tree until the line before. Pointing it at an object
    // outside leaves the second copy nothing to remap it to, so it must hold the very same object.
    GameObject& b = GameObject::Instantiate(*a);
    EXPECT_EQ(b.GetComponent<Probe>()->m_Target.Get(), &outside);
    EXPECT_EQ(b.GetComponent<Probe>()->m_Label, "root");
}

TEST_F(DataFixture, SceneInstancesApplyOverrides) {
    Write("Prefab/Hero.json", CharacterTemplate);
    // The instance's own name and position replace the template's. Override paths start at the
    // instance root: the entry without a component changes the object itself, and the one with a
    // component changes a setting of that component. The template says "text" for the label, so
    // "gauge" can come only from the override.
    Write("scenes/Stage.json", R"({"objects": [
      {"name": "Root", "children": [
        {"template": "Prefab/Hero", "name": "Runner", "position": [1, 0, 5],
         "overrides": [{"path": "Canvas", "active": true},
                       {"path": "Canvas/Text", "component": "Probe", "set": {"label": "gauge"}}]}
      ]}
    ]})");
    // This call is a request. The scene is swapped in during the frame that follows, so lookups
    // have to wait for it.
    SceneManager::LoadScene("Stage");
    world.Frame(1.0 / 60);
    GameObject* runner = GameObject::Find("Root/Runner");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->GetTransform().GetPosition(), Vec3(1, 0, 5));
    GameObject* text = GameObject::Find("Root/Runner/Canvas/Text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetComponent<Probe>()->m_Label, "gauge");
    EXPECT_EQ(world.GetActiveScene()->GetName(), "Stage");
}

// With no mode given, the asynchronous load is additive. The test follows one scene through
// request, build, wake and unload, with the probe's log as the witness.
TEST_F(DataFixture, AnAdditiveLoadSpansFramesAndKeepsTheActiveScene) {
    Write("scenes/Extra.json", R"({"objects": [{"name": "E", "components": [{"type": "Probe", "label": "e"}]}]})");
    Scene* before = world.GetActiveScene();
    auto op = SceneManager::LoadSceneAsync("Extra");
    EXPECT_FALSE(op->IsDone());
    std::vector<float> progress;
    int frames = 0;
    // The frame limit turns a load that does not end into a failed assertion instead of a test
    // that hangs.
    while (!op->IsDone() && frames < 100) {
        world.Frame(1.0 / 60);
        progress.push_back(op->Progress());
        ++frames;
    }
    ASSERT_TRUE(op->IsDone());
    EXPECT_GE(frames, 2) << "objects are built at one step and woken at a later one";
    // The first sample is taken after the first frame, when the load still has its later step to
    // go, so it must lie below 1.
    EXPECT_LT(progress.front(), 1.0f);
    EXPECT_EQ(world.GetActiveScene(), before);
    ASSERT_TRUE(op->GetScene());
    EXPECT_EQ(op->GetScene()->GetRootCount(), 1u);
    // One entry, not merely some: waking the objects at a separate step must not wake them twice.
    EXPECT_EQ(test::LogOf("e.Awake").size(), 1u);

    // Unloading is also a request. The next frame destroys the scene's objects, which gives the
    // probe its single OnDestroy, and takes the scene's name out of the lookup.
    auto un = SceneManager::UnloadSceneAsync("Extra");
    world.Frame(1.0 / 60);
    EXPECT_TRUE(un->IsDone());
    EXPECT_EQ(SceneManager::GetSceneByName("Extra"), nullptr);
    EXPECT_EQ(test::LogOf("e.OnDestroy").size(), 1u);
}

// Slot scenes: loaded additively with their roots inactive, nothing in them
// wakes (no Awake, OnEnable or Start) until a root is activated.
TEST_F(DataFixture, AnAdditiveLoadWithInactiveRootsWakesNothingUntilARootIsActivated) {
    Write("scenes/Slot.json", R"({"objects": [
        {"name": "AppCanvas", "components": [{"type": "Probe", "label": "canvas"}]},
        {"name": "Root", "children": [{"name": "Deep", "components": [{"type": "Probe", "label": "deep"}]}]}]})");
    std::vector<std::string> heard;
    // The listener marks an additive load with a plus sign, so the one expected entry "Slot+"
    // checks the name, the mode and the number of calls together. It holds a reference to the
    // local list and must be taken out before the test returns.
    SceneManager::SetLoadListener([&](Scene& s, LoadSceneMode mode) {
        heard.push_back(s.GetName() + (mode == LoadSceneMode::Additive ? "+" : ""));
    });
    // The last argument asks for the roots to arrive inactive, although the file itself does not
    // mark them so.
    auto op = SceneManager::LoadSceneAsync("Slot", LoadSceneMode::Additive, true);
    for (int i = 0; i < 100 && !op->IsDone(); ++i) world.Frame(1.0 / 60);
    ASSERT_TRUE(op->IsDone());
    // Further frames after the load is done give a late Awake or Start the chance to show up in
    // the log.
    test::Frames(world, 3);
    ASSERT_TRUE(op->GetScene());
    // The root's own flag is checked, because that is the flag SetActive changes below.
    for (GameObject* root : op->GetScene()->GetRootGameObjects()) EXPECT_FALSE(root->ActiveSelf()) << root->GetName();
    EXPECT_TRUE(ProbeLog().empty()) << ProbeLog().front();
    EXPECT_EQ(heard, std::vector<std::string>{"Slot+"});
    // Roots keep the order of the file, so the first one is AppCanvas. The deep probe sits under
    // the other root, which stays inactive and must therefore stay silent.
    op->GetScene()->GetRootGameObjects()[0]->SetActive(true);
    // Start comes with a frame after the activation, so the count is taken once that frame has
    // run.
    world.Frame(1.0 / 60);
    EXPECT_EQ(test::LogOf("canvas.Start").size(), 1u);
    EXPECT_TRUE(test::LogOf("deep.").empty());
    // The list the listener writes to ends with this test, while the listener would stay
    // registered for later loads.
    SceneManager::SetLoadListener({});
}

// With steady loads (headless runs, and this fixture) background reads are waited for at their
// step, so a load ends at the same frame however slow the worker is.
TEST_F(DataFixture, SteadyLoadsEndAtTheSameFrameEveryRun) {
    Write("scenes/Steady.json", R"({"objects": [{"name": "S"}]})");
    std::vector<int> framesTaken;
    // The scene is unloaded and a frame is run before the next round, so the three loads begin
    // from the same state and their frame counts can be compared.
    for (int run = 0; run < 3; ++run) {
        auto op = SceneManager::LoadSceneAsync("Steady");
        int frames = 0;
        while (!op->IsDone() && frames < 100) {
            world.Frame(1.0 / 60);
            ++frames;
        }
        framesTaken.push_back(frames);
        SceneManager::UnloadSceneAsync("Steady");
        world.Frame(1.0 / 60);
    }
    // Two frames: the objects are built in one and woken in the next. The read adds none, because
    // a steady load waits for it within its step.
    EXPECT_EQ(framesTaken, (std::vector<int>{2, 2, 2}));
}

// A root handed from the persistent scene back into the active one goes with
// that scene at the next single load; one that stayed persistent survives.
TEST_F(DataFixture, MovingARootIntoTheActiveSceneMakesItGoWithThatScene) {
    Write("scenes/Next.json", R"({"objects": [{"name": "N"}]})");
    GameObject& back = GameObject::Create("Back");
    GameObject& kept = GameObject::Create("Kept");
    // Kept has a child so that a move of something other than a root can be tried.
    GameObject& child = GameObject::Create("Child", &kept.GetTransform());
    GameObject::DontDestroyOnLoad(back);
    GameObject::DontDestroyOnLoad(kept);
    // Handles turn false once their object is destroyed. The references above cannot be used to
    // ask that after the load.
    Handle<GameObject> hBack(&back), hKept(&kept);
    {
        LogCapture cap;
        // The refusal is a false result with one warning, and it leaves the child under its
        // parent.
        EXPECT_FALSE(GameObject::MoveToScene(child, *world.GetActiveScene())) << "children do not move alone";
        EXPECT_EQ(cap.Warnings(), 1);
    }
    ASSERT_TRUE(GameObject::MoveToScene(back, *world.GetActiveScene()));
    EXPECT_EQ(back.GetScene(), world.GetActiveScene());
    // The move between scenes must not leave the object switched off.
    EXPECT_TRUE(back.ActiveInHierarchy());
    // A single load drops the active scene that Back has rejoined, while Kept is still in the
    // persistent one.
    SceneManager::LoadScene("Next");
    world.Frame(1.0 / 60);
    EXPECT_FALSE(hBack);
    EXPECT_TRUE(hKept);
}

TEST_F(DataFixture, ASingleLoadReplacesScenesAndCodeAfterTheCallStillRunsInTheOldScene) {
    Write("scenes/Next.json", R"({"objects": [{"name": "N"}]})");
    GameObject& old = GameObject::Create("Old");
    // The handle tells whether the old object is alive without touching it, which is needed once
    // the load has destroyed it.
    Handle<GameObject> h(&old);
    SceneManager::LoadScene("Next");
    // Between the request and the frame the old scene is whole: its object is alive and can still
    // be found by name. Callers may thus finish their work after asking for a load.
    EXPECT_TRUE(h);
    EXPECT_EQ(GameObject::Find("Old"), &old);
    world.Frame(1.0 / 60);
    EXPECT_FALSE(h);
    EXPECT_TRUE(GameObject::Find("N"));
}

TEST_F(DataFixture, FaultsNameTheFileAndThePlace) {
    struct Row {
        const char* name;
        const char* text;
        const char* expected;   // must appear in the warnings
    };
    // The place is a line and column for broken syntax, and a path through the data for faults of
    // content. In the first row the second line has two blanks, a brace, the name, a colon and so
    // on up to the comma at column 15, so the brace that cannot follow it stands at column 16.
    const Row rows[] = {
        {"syntax", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "Bad.json: line 2, column 16"},
        {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "Bad.json: objects[0].components[0].type: unknown component type \"Nope\""},
        {"unknown setting", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": 3}]}]})",
         "objects[0].components[0].speed: unknown setting of Probe"},
        {"wrong type", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "label": 3}]}]}]})",
         "objects[0].children[0].components[0].label (object \"A/B\", Probe): expected a string"},
        {"bad reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/Missing"}]}]})",
         "no object at path \"A/Missing\""},
        {"missing template", R"({"objects": [{"template": "Prefab/None"}]})", "template \"Prefab/None\" could not be loaded"},
        {"bad layer", R"({"objects": [{"name": "A", "layer": "NoSuchLayer"}]})", "objects[0].layer"},
    };
    for (const Row& r : rows) {
        // The rows share one file name, so each overwrites the last one's text and loads the scene
        // afresh.
        Write("scenes/Bad.json", r.text);
        // A capture per row keeps a warning from an earlier row from satisfying this one. It
        // begins before the load, because the fault may be reported in the call or in the frame.
        LogCapture cap;
        SceneManager::LoadScene("Bad");
        world.Frame(1.0 / 60);
        EXPECT_TRUE(cap.Contains(r.expected)) << r.name << "\n" << cap.Text();
    }
}

TEST_F(DataFixture, BackgroundLoadsCompleteAtALaterFrameAndShareTheCachedAsset) {
    Write("Prefab/Hero.json", CharacterTemplate);
    // One request that can succeed and one that cannot run side by side, so a missing file is
    // shown not to hold up the other.
    auto req = Resources::LoadAsync<Template>("Prefab/Hero");
    auto missing = Resources::LoadAsync<Template>("Prefab/Nothing");
    EXPECT_FALSE(req->IsDone());
    LogCapture cap;
    // Frames are what bring a finished read back to the request. The loop runs until both are
    // done, with a limit so that a stuck request fails below.
    for (int i = 0; i < 100 && !(req->IsDone() && missing->IsDone()); ++i) world.Frame(1.0 / 60);
    ASSERT_TRUE(req->IsDone());
    ASSERT_TRUE(req->Get<Template>());
    // Shared pointers are compared, so the later direct load has to return the same object and not
    // an equal second copy.
    EXPECT_EQ(req->Get<Template>(), LoadTemplate("Prefab/Hero")) << "one shared asset per path";
    // A missing file still completes its request. Callers tell failure by the empty asset, since
    // IsDone alone does not.
    ASSERT_TRUE(missing->IsDone());
    EXPECT_FALSE(missing->GetAsset());
    EXPECT_EQ(cap.Warnings(), 1);
}

TEST_F(DataFixture, MissingResourcesGiveEmptyResultsWithOneWarning) {
    // Four ways for a path to give nothing: no such file, a step out of the root, an absolute path
    // and an empty segment. They share one outcome, an empty pointer and a single warning.
    const char* paths[] = {"Prefab/Missing", "../outside", "/etc/passwd", "a//b"};
    for (const char* p : paths) {
        LogCapture cap;
        EXPECT_FALSE(LoadTemplate(p)) << p;
        EXPECT_EQ(cap.Warnings(), 1) << p;
    }
}

TEST_F(DataFixture, ATemplateWhoseRootIsNoObjectIsRefusedAtLoad) {
    // These texts are valid JSON, so the refusal must come from the check on the root's type and
    // not from the parser.
    for (const char* root : {"[]", "42", "null", "\"x\""}) {
        // The same path is rewritten in each round, so the cache is emptied to make the loader
        // look at the new text.
        Resources::ClearCache();
        Write("Prefab/Odd.json", root);
        LogCapture cap;
        EXPECT_FALSE(LoadTemplate("Prefab/Odd")) << root;
        // The expected text stops before the name of the type that was found, which lets one
        // string serve the four roots.
        EXPECT_TRUE(cap.Contains("Prefab/Odd.json: (root): a template is an object, not ")) << root << "\n" << cap.Text();
    }
}

TEST_F(DataFixture, TemplatesThatIncludeThemselvesAreRefusedNamingTheChain) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, const char*>> files;   // template path, text
        const char* chain;                                        // in the warning, in order
    };
    // The chain begins with the template the scene names and ends at the first one met again, so
    // the middle row reads A, B, A. The rows reach the cycle through a direct child, through a
    // nested child of a second template, and through a root that is itself an instance.
    const Row rows[] = {
        {"itself", {{"Loop/A", R"({"name": "A", "children": [{"template": "Loop/A"}]})"}}, "cycle: Loop/A -> Loop/A ("},
        {"through another",
         {{"Loop/A", R"({"name": "A", "children": [{"template": "Loop/B"}]})"},
          {"Loop/B", R"({"name": "B", "children": [{"name": "Deep", "children": [{"template": "Loop/A"}]}]})"}},
         "cycle: Loop/A -> Loop/B -> Loop/A ("},
        {"root instance",
         {{"Loop/A", R"({"template": "Loop/B", "name": "A"})"}, {"Loop/B", R"({"template": "Loop/A"})"}}, "cycle: Loop/A -> Loop/B -> Loop/A ("},
    };
    for (const Row& r : rows) {
        // Rows reuse Loop/A and Loop/B with other contents. A template cached from the row before
        // would bring back the old chain or none.
        Resources::ClearCache();
        for (const auto& [path, text] : r.files) Write(std::string(path) + ".json", text);
        // Kept stands after the object with the cycle, so finding it shows that the loader went on
        // past the refused one.
        Write("scenes/Cycle.json", R"({"objects": [{"template": "Loop/A"}, {"name": "Kept"}]})");
        LogCapture cap;
        SceneManager::LoadScene("Cycle");
        world.Frame(1.0 / 60);
        EXPECT_TRUE(cap.Contains("template cycle: ")) << r.name << "\n" << cap.Text();
        EXPECT_TRUE(cap.Contains(r.chain)) << r.name << "\n" << cap.Text();
        EXPECT_FALSE(GameObject::Find("A")) << r.name << ": nothing of the object that names the cycle";
        EXPECT_FALSE(GameObject::Find("B")) << r.name;
        EXPECT_TRUE(GameObject::Find("Kept")) << r.name << ": the rest of the scene loads";
    }
}

// A scene file that cannot be read, is no JSON or is no scene loads nothing,
// keeps the loaded scenes, and is told once to the fail listener by name.
TEST_F(DataFixture, AFailedLoadKeepsTheScenesAndTellsTheListenerWhatWasWrong) {
    struct Row {
        const char* text;   // nullptr: no file at all
        const char* why;    // the listener's reason contains this
    };
    // The rows go from no file, through text that does not parse, to valid JSON of the wrong
    // shape. In the second row the opening bracket is the 13th character, so the text ends at
    // column 14; empty text ends where it begins, at column 1.
    const Row rows[] = {
        {nullptr, "not found (looked for scenes/Bad.json)"},
        {"{\"objects\": [", "Bad.json: line 1, column 14: unexpected end of text"},
        {"", "Bad.json: line 1, column 1: unexpected end of text"},
        {"[]", "Bad.json: (root): expected an object with \"objects\", found array"},
        {"42", "Bad.json: (root): expected an object with \"objects\", found number"},
        {"{}", "Bad.json: objects: missing: expected an array of objects"},
        {"{\"objects\": {}}", "Bad.json: objects: expected an array of objects, found object"},
    };
    Write("scenes/Kept.json", R"({"objects": [{"name": "K"}]})");
    SceneManager::LoadScene("Kept");
    world.Frame(1.0 / 60);
    // The pointer is kept for comparison below: the very same scene must stay active, not a
    // reloaded one of the same name.
    Scene* kept = SceneManager::GetActiveScene();
    ASSERT_TRUE(kept && kept->GetName() == "Kept");
    std::vector<std::string> heard;
    // The name and the reason are joined into one string, so the checks below can look at both and
    // compare the two ways of loading.
    SceneManager::SetFailListener([&](const std::string& name, const std::string& why) { heard.push_back(name + ": " + why); });
    for (const Row& r : rows) {
        // Removing first gives the row without text its missing file. Removing a file that does
        // not exist is not an error here.
        std::filesystem::remove(m_Root / "scenes/Bad.json");
        if (r.text) Write("scenes/Bad.json", r.text);
        heard.clear();
        // Both ways of loading are tried on the same bad file, so each must tell the listener
        // once: two entries per row, with the same wording.
        for (bool async : {false, true}) {
            auto op = async ? SceneManager::LoadSceneAsync("Bad") : SceneManager::LoadScene("Bad");
            for (int i = 0; i < 10 && !op->IsDone(); ++i) world.Frame(1.0 / 60);
            // A failed load is done as well as failed, so code that waits for IsDone does not wait
            // forever.
            EXPECT_TRUE(op->IsDone() && op->Failed()) << r.why;
            EXPECT_EQ(SceneManager::GetActiveScene(), kept) << r.why;
            EXPECT_EQ(SceneManager::GetSceneByName("Bad"), nullptr) << r.why;
        }
        ASSERT_EQ(heard.size(), 2u) << r.why;
        EXPECT_EQ(heard[0], heard[1]);
        // A search limited to position 0 asks whether the text starts with the scene's name.
        EXPECT_EQ(heard[0].rfind("Bad: ", 0), 0u) << heard[0];
        EXPECT_NE(heard[0].find(r.why), std::string::npos) << heard[0];
    }
    // An empty list of objects is a scene.
    Write("scenes/Bad.json", R"({"objects": []})");
    heard.clear();
    // The counterpart to the rows with a missing or wrong list: the list is there and merely holds
    // nothing, so the load succeeds and the listener stays quiet.
    auto op = SceneManager::LoadScene("Bad");
    world.Frame(1.0 / 60);
    EXPECT_FALSE(op->Failed());
    EXPECT_TRUE(heard.empty());
    // The listener refers to the local list, so it is removed before that list goes away.
    SceneManager::SetFailListener({});
}

TEST_F(DataFixture, FilesPastTheirKindsLimitAreRefusedUnreadNamingTheLimit) {
    // 64 MiB and a byte: sparse, so the test writes nothing of it.
    const std::uintmax_t tooBig = (64u << 20) + 1;
    // The file is made empty and then stretched to 64 * 1048576 + 1 = 67108865 bytes, the number
    // the warning has to print. Its contents read as zeros, which are no JSON, so a loader that
    // read it first would have a syntax fault to report instead.
    Write("scenes/Huge.json", "");
    std::filesystem::resize_file(m_Root / "scenes/Huge.json", tooBig);
    Write("Prefab/Huge.json", "");
    std::filesystem::resize_file(m_Root / "Prefab/Huge.json", tooBig);
    {
        LogCapture cap;
        SceneManager::LoadScene("Huge");
        world.Frame(1.0 / 60);
        EXPECT_TRUE(cap.Contains("is 67108865 bytes, past the 64 MiB limit for a scene file")) << cap.Text();
    }
    {
        LogCapture cap;
        // Templates take another way in than scenes, and their message names their own kind of
        // file.
        EXPECT_FALSE(LoadTemplate("Prefab/Huge"));
        EXPECT_TRUE(cap.Contains("past the 64 MiB limit for a template file")) << cap.Text();
    }
}

TEST_F(DataFixture, ARootAddedFirstShadowsTheContentFolderFileByFile) {
    Write("Prefab/Hero.json", CharacterTemplate);
    Write("Prefab/Other.json", R"({"name": "FromContent"})");
    // The second root lies inside the test's folder, so TearDown removes it along with the rest.
    const std::filesystem::path tryout = m_Root / "tryout";
    std::filesystem::create_directories(tryout / "Prefab");
    std::ofstream(tryout / "Prefab/Other.json") << R"({"name": "FromTryout"})";
    // From here the new root is asked before the content folder. Other.json exists in both and
    // Hero.json in just one, which covers the shadowed file and the fall back to the next root.
    Resources::AddRootFirst(tryout.string());
    EXPECT_EQ(Resources::Roots().front(), tryout.string());
    ASSERT_TRUE(LoadTemplate("Prefab/Other"));
    EXPECT_EQ(LoadTemplate("Prefab/Other")->Root()->GetName(), "FromTryout");
    ASSERT_TRUE(LoadTemplate("Prefab/Hero")) << "files the first root lacks come from the next";
}

// A root's on-demand list: a listed file missing from the folder is fetched
// from its address when first asked, stored, and read from disk after that;
// nothing else is ever fetched, and a fetch that fails names the file.
TEST_F(DataFixture, FilesARootListsOnDemandAreFetchedWhenFirstAsked) {
    // The line with the hash is a remark; the others are paths below the root, with their
    // extension. Gone.json is listed although the fetcher below refuses it, to separate being
    // listed from being obtainable.
    Write(OnDemandFiles::ListName, "# fetched when first asked\nPrefab/Far.json\nPrefab/Gone.json\n");
    Write("Prefab/Near.json", R"({"name": "Near"})");
    std::vector<std::string> asked;
    // The on-demand state is shared by the process, so it is reset before this test's fetcher goes
    // in and again when the test is over.
    OnDemandFiles::Reset();
    // The address is written down before the decision, so a refused request counts as asked too.
    // Returning false means that no bytes were obtained.
    OnDemandFiles::SetFetcher([&asked](const std::string& address, std::string& bytes) {
        asked.push_back(address);
        if (address != "on-demand/Prefab/Far.json") return false;
        bytes = R"({"name": "Far"})";
        return true;
    });
    // The order of the rows matters: the second Far row relies on the file that the first one
    // fetched and stored.
    struct Row {
        const char* path;
        const char* name;   // of the loaded root; nullptr: nothing loads
        std::vector<std::string> fetched;
        const char* fault;
    } rows[] = {
        {"Prefab/Near", "Near", {}, "a file on disk is never fetched"},
        {"Prefab/Far", "Far", {"on-demand/Prefab/Far.json"}, "a listed file is fetched when first asked"},
        {"Prefab/Far", "Far", {}, "once stored it is read from disk (the cache was cleared)"},
        {"Prefab/Unlisted", nullptr, {}, "a file the list does not name is not fetched"},
        {"Prefab/Gone", nullptr, {"on-demand/Prefab/Gone.json"}, "a listed file that cannot be fetched loads nothing"},
    };
    for (const Row& r : rows) {
        asked.clear();
        // Without this the repeated Far row would be answered from memory and would say nothing
        // about the copy on disk.
        Resources::ClearCache();
        LogCapture cap;
        std::shared_ptr<Template> t = LoadTemplate(r.path);
        EXPECT_EQ(asked, r.fetched) << r.fault;
        ASSERT_EQ(t != nullptr, r.name != nullptr) << r.fault;
        if (t) {
            EXPECT_EQ(t->Root()->GetName(), r.name) << r.fault;
        } else {
            EXPECT_GE(cap.Warnings(), 1) << r.fault;
            // A row that loads nothing without asking the fetcher has no address to look for, so
            // this loop is empty for it.
            for (const std::string& address : r.fetched)
                EXPECT_NE(cap.Text().find(address), std::string::npos) << "the warning names the address: " << cap.Text();
        }
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(m_Root / "Prefab/Far.json"));
    // The fetched file stands under its final name, with no partial file left beside it for a
    // later lookup to meet.
    EXPECT_FALSE(std::filesystem::exists(m_Root / "Prefab/Far.json.part"));
    // The fetcher writes to the local list of addresses, so it must not stay in place after the
    // test.
    OnDemandFiles::SetFetcher({});
    OnDemandFiles::Reset();
}

} // namespace
