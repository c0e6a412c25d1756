// The debug menu and the save/load test scene, loaded from their data files
// over the real system root: where each button starts the game, what the
// history does afterwards, the choices with no scene behind them, the save
// file's panel and the text slots when an object is missing. The scenes the
// menu starts are stand-ins made in code (their own screens are tested apart).
#include <gtest/gtest.h>

#include <unistd.h>


#include "engine/assets/AssetsModule.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioAssets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Transform.h"
#include "game/app/AppCommon.h"
#include "game/app/GameComponents.h"
#include "game/app/ZeltFade.h"
#include "game/app/ZeltFadeScript.h"
#include "game/app/ZeltSys.h"
#include "game/debug/DbgMainMenu.h"
#include "DebugRunFolder.h"
#include "game/debug/DbgStartPoint.h"
#include "game/debug/TestSaveLoad.h"
#include "game/save/SaveDataManager.h"

using namespace game;

using namespace eng;
using game::AppCommon;
using game::DbgMainMenu;
using game::DbgStartPoint;
using game::TestSaveLoad;
using game::ZeltSys;

namespace {

// A headless world over the real system root, with stand-ins for the scenes
// the debug menu starts, and a data folder of its own.
struct DebugWorld {
    // StartDebugRun comes first, so the data folder is empty and the process-wide values are reset
    // before any scene or system exists. Tests that build a DebugWorld for each table row rely on
    // this: the same folder name is wiped every time, and nothing carries over from the row
    // before.
    explicit DebugWorld(const char* name) {
        test::StartDebugRun(name);
        InitAssets();
        RegisterAudioAssetLoaders();
        RegisterRenderComponents();
        eng::RegisterUiComponents();
        game::RegisterAppComponents();
        game::RegisterDebugComponents();
        for (const char* stand : {"SplashScreen", "MenuTitle", "PrivacyPolicy"}) {
            std::string marker = std::string("StandIn_") + stand;
            SceneManager::RegisterBuilder(stand, [marker](Scene&) { GameObject::Create(marker); });
        }
        PlatformOptions o;
        o.headless = o.noRender = true;
        world.AddSystem(Platform::Create(o));
        world.AddSystem(std::make_unique<SceneManager>());
        world.AddSystem(std::make_unique<UiSystem>());
    }
    // A frame is 1/60 of a second, so the usual wait of 8 frames is about 0.13 s of game time.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(1.0 / 60);
    }
    // Loads a scene on its own and runs frames until its controller T is waiting for a choice.
    template <class T> T& Open(const std::string& scene) {
        SceneManager::LoadScene(scene);
        return WaitFor<T>(scene);
    }
    // Runs a frame before each look, for at most 20 frames, and looks the controller up anew each
    // time. Finding the component is not enough: its phase must have reached Update. T therefore
    // needs an m_MenuPhase field and a MenuPhase enum with that value.
    template <class T> T& WaitFor(const std::string& scene) {
        for (int i = 0; i < 20; ++i) {
            Frames(1);
            if (GameObject* ctrl = GameObject::Find("AppControl"))
                if (T* t = ctrl->GetComponent<T>(); t && t->m_MenuPhase == T::MenuPhase::Update) return *t;
        }
        ADD_FAILURE() << scene << " did not reach its Update phase";
        static T* none = nullptr;
        return *none;
    }
    // With no active scene this gives an empty name, so a comparison fails with a readable message
    // instead of following a null pointer.
    std::string ActiveScene() const {
        Scene* s = SceneManager::GetActiveScene();
        return s ? s->GetName() : "";
    }
    World world;
};

} // namespace

TEST(DbgMainMenu, EachButtonSavesThenStartsTheGameAtItsPoint) {
    using Sel = DbgMainMenu::SelectNo;
    using Screen = DbgStartPoint::Screen;
    struct Row {
        void (DbgMainMenu::*press)();
        const char* scene;
        bool backToMenu;   // the next scene change returns to the menu
        Screen screen;     // what the title is asked to open
    };
    // Four rows end in MenuTitle, so the scene name alone can't tell them apart; the requested
    // screen does. Game_Start is the only row that does not lead back to the menu.
    const Row rows[] = {
        {&DbgMainMenu::OnClick_Button_Game_Start, "SplashScreen", false, Screen::None},
        {&DbgMainMenu::OnClick_Button_MenuTitle, "MenuTitle", true, Screen::None},
        {&DbgMainMenu::OnClick_Button_TestSaveLoad, "TestSaveLoad", true, Screen::None},
        {&DbgMainMenu::OnClick_Button_PrivacyPolicy, "PrivacyPolicy", true, Screen::None},
        {&DbgMainMenu::OnClick_Button_MenuSkin, "MenuTitle", true, Screen::MenuSkin},
        {&DbgMainMenu::OnClick_Button_MenuResult, "MenuTitle", true, Screen::MenuResult},
        {&DbgMainMenu::OnClick_Button_MainGame, "MenuTitle", true, Screen::MainGame},
    };
    for (const Row& r : rows) {
        DebugWorld w("menu-buttons");
        DbgMainMenu& menu = w.Open<DbgMainMenu>("DbgMainMenu");
        EXPECT_FALSE(ZeltSys::IsDebugMode()) << "cleared when the menu starts";
        EXPECT_EQ(menu.m_SelectNo, Sel::None);
        EXPECT_FALSE(SaveDataManager::IsExist());
        // Set after the menu has opened and to a value other than a fresh record's 0, so a 7 in
        // the file can only have come from the button's save.
        AppCommon::SetPlayerRank(7);
        (menu.*r.press)();
        // Checked before another frame runs, so a save put off until the fade or the scene change
        // would fail here.
        EXPECT_TRUE(SaveDataManager::IsExist()) << r.scene << ": the button saves at once";
        EXPECT_EQ(SaveDataManager::PlayerRank(), 7) << r.scene << ": the working copy went into the file";
        // Long enough for the fade out, the load and the first frames of the new scene.
        w.Frames(8);
        EXPECT_EQ(w.ActiveScene(), r.scene);
        ASSERT_NE(game::ZeltFade::m_FadeScript.Get(), nullptr);
        EXPECT_EQ(game::ZeltFade::m_FadeScript.Get()->GetFadeAlpha(), 0.0f)
            << r.scene << ": not left black for a screen that does not fade in itself";
        // Set on leaving; the save/load scene, a debug scene itself, clears it again when it starts.
        EXPECT_EQ(ZeltSys::IsDebugMode(), std::string(r.scene) != "TestSaveLoad") << r.scene;
        EXPECT_EQ(ZeltSys::IsFromDbgMainMenu(), r.backToMenu) << r.scene;
        EXPECT_EQ(DbgStartPoint::Requested(), r.screen) << r.scene;
        // Must stop the test when it fails, because front() and back() on an empty list are
        // undefined. For the title's row the list runs from DbgMainMenu to MenuTitle.
        ASSERT_FALSE(ZeltSys::m_SceneNameList.empty());
        EXPECT_EQ(ZeltSys::m_SceneNameList.front(), "DbgMainMenu") << "the menu is the bottom of the history";
        EXPECT_EQ(ZeltSys::m_SceneNameList.back(), r.scene);
        if (r.screen == Screen::MenuResult) {
            EXPECT_EQ(AppCommon::m_GameScore, DbgMainMenu::DebugResultScore);
        }
    }
}

TEST(DbgMainMenu, AfterTheTitleAnySceneChangeLandsBackInTheMenu) {
    DebugWorld w("menu-back");
    w.Open<DbgMainMenu>("DbgMainMenu").OnClick_Button_MenuTitle();
    w.Frames(8);
    ASSERT_EQ(w.ActiveScene(), "MenuTitle");
    // The name asked for differs from the menu's, so landing in DbgMainMenu shows that the request
    // was redirected and not simply followed.
    ZeltSys::SetNextSceneName("MainGameTest");   // e.g. the title's own scene change
    ZeltSys::LoadNextScene();
    w.Frames(2);
    EXPECT_EQ(w.ActiveScene(), "DbgMainMenu");
    // The way back empties the history, so the menu's next start begins a new one with the menu at
    // the bottom.
    EXPECT_TRUE(ZeltSys::m_SceneNameList.empty());
}

// The counterpart of the test before: Game_Start leaves the from-menu flag off, so the same kind
// of scene change goes to the scene it names.
TEST(DbgMainMenu, TheNormalFlowLeavesTheMenuBehind) {
    DebugWorld w("menu-flow");
    w.Open<DbgMainMenu>("DbgMainMenu").OnClick_Button_Game_Start();
    w.Frames(8);
    ASSERT_EQ(w.ActiveScene(), "SplashScreen");
    ZeltSys::SetNextSceneName("MenuTitle");   // the splash's own scene change
    ZeltSys::LoadNextScene();
    w.Frames(2);
    EXPECT_EQ(w.ActiveScene(), "MenuTitle") << "the splash leads to the title as in a normal run";
}

TEST(DbgMainMenu, AChoiceWithNoSceneStaysInTheMenu) {
    // MainGame_DebugMode has no scene in the name table, nor has any value
    // past it; such a choice is refused and the menu keeps working.
    for (int choice : {int(DbgMainMenu::SelectNo::MainGame_DebugMode), 42}) {
        DebugWorld w("menu-nochoice");
        DbgMainMenu& menu = w.Open<DbgMainMenu>("DbgMainMenu");
        // Made once the menu is open, so the captured text belongs to the choice and not to
        // loading the scene.
        LogCapture log;
        menu.Choose(DbgMainMenu::SelectNo(choice));
        w.Frames(6);
        EXPECT_EQ(w.ActiveScene(), "DbgMainMenu") << choice;
        // The same menu object is read again, since its scene was never replaced. Phase Update and
        // choice None together mean it is ready for the next press, which is then tried with a
        // real button.
        EXPECT_EQ(menu.m_MenuPhase, DbgMainMenu::MenuPhase::Update) << choice << ": no fade out";
        EXPECT_EQ(menu.m_SelectNo, DbgMainMenu::SelectNo::None) << choice;
        EXPECT_TRUE(log.Contains("has no scene to start")) << choice << ": " << log.Text();
        menu.OnClick_Button_TestSaveLoad();
        w.Frames(8);
        EXPECT_EQ(w.ActiveScene(), "TestSaveLoad") << choice << ": the other buttons still work";
    }
}

// Follows the record through one cycle: rank 0 to 1 and exp 0 to 10 by the buttons, saved, rank
// overwritten with 50, loaded back as 1, then both 0 after the delete. No frames run between the
// steps, so each button must refresh its texts within its own call.
TEST(TestSaveLoad, DeleteShowsOffAndFreshValuesSaveShowsOn) {
    DebugWorld w("saveload");
    TestSaveLoad& t = w.Open<TestSaveLoad>("TestSaveLoad");
    ASSERT_NE(t.GetText(TestSaveLoad::TextNo::Exist), nullptr);
    EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::Exist)->GetText(), "SAVE DATA OFF");
    t.OnClick_Button_Rank();
    t.OnClick_Button_Exp();
    EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::PlayerRank)->GetText(), "RANK 1");
    EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::PlayerExp)->GetText(), "EXP 10");
    t.OnClick_Button_Save();
    EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::Exist)->GetText(), "SAVE DATA ON");

    // Changes only the working copy. As 50 differs from the saved 1, a load that did nothing would
    // be noticed.
    AppCommon::SetPlayerRank(50);
    t.OnClick_Button_Load();
    EXPECT_EQ(AppCommon::GetPlayerRank(), 1) << "load brings back what was saved";
    EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::PlayerRank)->GetText(), "RANK 1");

    t.OnClick_Button_Delete();
    EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::Exist)->GetText(), "SAVE DATA OFF");
    EXPECT_FALSE(SaveDataManager::IsExist());
    EXPECT_EQ(AppCommon::GetPlayerRank(), 0) << "the working copy is a fresh record's";
    EXPECT_EQ(AppCommon::GetPlayerExp(), 0);
    // A fresh record is not all zeros: vibration starts switched on.
    EXPECT_TRUE(AppCommon::IsEnableVibration());
    t.OnClick_Button_Save();
    EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::Exist)->GetText(), "SAVE DATA ON");
}

TEST(TestSaveLoad, BackReturnsToTheMenuAndTheMenuStaysTheWayBack) {
    DebugWorld w("saveload-back");
    w.Open<DbgMainMenu>("DbgMainMenu").OnClick_Button_TestSaveLoad();
    w.Frames(8);
    ASSERT_EQ(w.ActiveScene(), "TestSaveLoad");
    // Open loads the scene again through SceneManager rather than ZeltSys::LoadNextScene, then
    // waits until its controller accepts a press.
    TestSaveLoad& t = w.Open<TestSaveLoad>("TestSaveLoad");
    t.OnClick_Button_Back();
    w.Frames(8);
    EXPECT_EQ(w.ActiveScene(), "DbgMainMenu");
    // The flag outlasts the return, so the next scene started from the menu can lead back to it as
    // well.
    EXPECT_TRUE(ZeltSys::IsFromDbgMainMenu());
}

TEST(TestSaveLoad, AMissingObjectLeavesOnlyItsOwnSlotEmpty) {
    struct Row {
        const char* missing;
        TestSaveLoad::TextNo slot;
    };
    const Row rows[] = {
        {"Panel_Exist", TestSaveLoad::TextNo::Exist},
        {"Button_Rank", TestSaveLoad::TextNo::PlayerRank},
        {"Button_Exp", TestSaveLoad::TextNo::PlayerExp},
    };
    // Indexed by the TextNo value, so the names must stay in that enum's order.
    const char* holders[] = {"Panel_Exist", "Button_Rank", "Button_Exp"};
    for (const Row& r : rows) {
        DebugWorld w("saveload-missing");
        std::string missing = r.missing;
        // Not Open, which would wait until the texts had been gathered; the object has to be
        // renamed before that happens.
        SceneManager::LoadScene("TestSaveLoad");
        w.Frames(1);   // loaded and started; the texts are gathered one frame later
        GameObject* holder = GameObject::Find(missing);
        ASSERT_NE(holder, nullptr) << missing;
        // Renaming is enough to make it missing, because the texts are looked up by path: with
        // Panel_Exist_Gone in the scene, "Panel_Exist/Text" finds nothing.
        holder->SetName(missing + "_Gone");
        LogCapture log;
        TestSaveLoad& t = w.WaitFor<TestSaveLoad>("TestSaveLoad");
        EXPECT_TRUE(log.Contains("\"" + missing + "/Text\"")) << "the missing object is named: " << log.Text();
        for (int slot = 0; slot < 3; ++slot) {
            Text* text = t.GetText(TestSaveLoad::TextNo(slot));
            if (slot == int(r.slot)) {
                EXPECT_EQ(text, nullptr) << missing << ": its slot stays empty";
                continue;
            }
            ASSERT_NE(text, nullptr) << missing << ": slot " << slot << " keeps its text";
            // The text's parent tells whose text it is. With Button_Rank missing, slot 1 must be
            // null and slot 2 must still hold Button_Exp's text; a list filled without gaps would
            // move it into slot 1.
            EXPECT_EQ(text->GetGameObject().GetTransform().GetParent()->GetGameObject().GetName(), holders[slot])
                << missing << ": slot " << slot << " holds its own object's text, not the next one's";
        }
        // The texts that were found must still be filled in, so one gap does not stop the rest of
        // the panel. The row whose own slot is empty is left out, as its pointer is null.
        if (r.slot != TestSaveLoad::TextNo::Exist) {
            EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::Exist)->GetText(), "SAVE DATA OFF") << missing;
        }
        if (r.slot != TestSaveLoad::TextNo::PlayerExp) {
            EXPECT_EQ(t.GetText(TestSaveLoad::TextNo::PlayerExp)->GetText(), "EXP 0") << missing;
        }
    }
}
