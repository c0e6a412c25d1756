// The whole game's scenes with every folder's components: the debug menu
// reached from the title's debug button, and each of its start points
// arriving where it says (the scene, or the screen the title opens instead
// of its hand-over to the main game). Headless, without GL.
#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/SceneManager.h"
#include "engine/audio/AudioAssets.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/app/AppCommon.h"
#include "game/app/GameComponents.h"
#include "game/app/ZeltSys.h"
#include "game/debug/DbgMainMenu.h"
#include "DebugRunFolder.h"
#include "game/debug/DbgStartPoint.h"
#include "tools/charactergen/CharacterShowcasePose.h"

using namespace eng;
using game::AppCommon;
using game::DbgMainMenu;
using game::ZeltSys;
using Slot = AppCommon::LoadSceneNo;

namespace {

struct GameWorld {
    explicit GameWorld(const char* name) {
        test::StartDebugRun(name);
        InitAssets();
        RegisterRenderAssetLoaders();
        RegisterRenderComponents();
        eng::RegisterUiComponents();
        RegisterPhysicsComponents();
        RegisterAnimComponents();
        RegisterAnimAssetLoaders();
        RegisterAudioAssetLoaders();
        RegisterAudioComponents();
        chargen::RegisterCharacterContent();
        game::RegisterAppComponents();
        game::RegisterDeviceComponents();
        game::RegisterUiComponents();
        game::RegisterActorsComponents();
        game::RegisterCameraComponents();
        game::RegisterStageComponents();
        game::RegisterMenusComponents();
        game::RegisterDebugComponents();
        PlatformOptions o;
        o.headless = o.noRender = true;
        Platform& p = world.AddSystem(Platform::Create(o));
        world.AddSystem(std::make_unique<SceneManager>());
        world.AddSystem(std::make_unique<UiSystem>());
        world.AddSystem(std::make_unique<PhysicsWorld>());
        world.AddSystem(std::make_unique<AnimationSystem>());
        world.AddSystem(std::make_unique<AudioSystem>(true));
        world.AddSystem(std::make_unique<RenderSystem>(p, o));
    }
    // Runs frames until done() holds (true) or the limit passes (false).
    bool RunUntil(const std::function<bool()>& done, int limit = 900) {
        for (int i = 0; i < limit; ++i) {
            world.Frame(1.0 / 60);
            if (done()) return true;
        }
        return false;
    }
    static std::string Active() {
        Scene* s = SceneManager::GetActiveScene();
        return s ? s->GetName() : "";
    }
    static bool SlotShown(Slot no) {
        AppCommon* common = ZeltSys::GetAppCommon();
        GameObject* canvas = common ? common->GetRootCanvasSlot(no) : nullptr;
        return canvas && canvas->ActiveInHierarchy();
    }
    static DbgMainMenu* Menu() {
        GameObject* ctrl = GameObject::Find("AppControl");
        DbgMainMenu* m = ctrl ? ctrl->GetComponent<DbgMainMenu>() : nullptr;
        return m && m->m_MenuPhase == DbgMainMenu::MenuPhase::Update ? m : nullptr;
    }
    World world;
};

} // namespace

TEST(DebugMenuTour, TheTitlesDebugButtonOpensTheMenu) {
    GameWorld w("tour-title");
    SceneManager::LoadScene("MenuTitle");
    ASSERT_TRUE(w.RunUntil([] { return GameObject::Find("AppControl") && GameWorld::Active() == "MenuTitle"; }, 10));
    w.world.Frame(1.0 / 60);
    // As the title's debug button does (the fade in blocks pointers for its first half second).
    ASSERT_TRUE(GameObject::Find("AppControl")->SendMessage("OnClick_Button_Debug"));
    EXPECT_TRUE(w.RunUntil([] { return GameWorld::Menu() != nullptr; })) << "now in " << GameWorld::Active();
    EXPECT_EQ(GameWorld::Active(), "DbgMainMenu");
}

TEST(DebugMenuTour, EveryStartPointArrives) {
    struct Row {
        void (DbgMainMenu::*press)();
        const char* scene;
        Slot shown;        // the slot screen the title shows then (Max: none to check)
        Slot notShown;     // the main game stays hidden when another screen was asked for
        const char* back;  // the scene's own scene change, which must lead back to the menu ("": none)
    };
    const Row rows[] = {
        {&DbgMainMenu::OnClick_Button_Game_Start, "SplashScreen", Slot::Max, Slot::Max, ""},
        {&DbgMainMenu::OnClick_Button_MenuTitle, "MenuTitle", Slot::MainGameTest, Slot::Max, "OnClick_Button_Debug"},
        {&DbgMainMenu::OnClick_Button_PrivacyPolicy, "PrivacyPolicy", Slot::Max, Slot::Max,
         "OnClick_Button_AgreeAndAccept"},
        // The slot screens go back to the title, not through a scene change.
        {&DbgMainMenu::OnClick_Button_MenuSkin, "MenuTitle", Slot::MenuSkin, Slot::MainGameTest, ""},
        {&DbgMainMenu::OnClick_Button_MenuResult, "MenuTitle", Slot::MenuResult, Slot::MainGameTest, ""},
        {&DbgMainMenu::OnClick_Button_MainGame, "MenuTitle", Slot::MainGame, Slot::MainGameTest, ""},
        {&DbgMainMenu::OnClick_Button_TestSaveLoad, "TestSaveLoad", Slot::Max, Slot::Max, "OnClick_Button_Back"},
    };
    for (const Row& r : rows) {
        GameWorld w("tour-points");
        SceneManager::LoadScene("DbgMainMenu");
        ASSERT_TRUE(w.RunUntil([] { return GameWorld::Menu() != nullptr; }, 60));
        (GameWorld::Menu()->*r.press)();
        Slot shown = r.shown;
        std::string scene = r.scene;
        bool arrived = w.RunUntil([&] {
            return GameWorld::Active() == scene && (shown == Slot::Max || GameWorld::SlotShown(shown));
        });
        EXPECT_TRUE(arrived) << r.scene << " slot " << int(r.shown) << ": now in " << GameWorld::Active();
        if (arrived && std::string(r.scene) == "SplashScreen") {
            EXPECT_TRUE(w.RunUntil([] { return GameWorld::Active() == "MenuTitle"; }, 600))
                << "the splash leads on to the title as in a normal run; now in " << GameWorld::Active();
            EXPECT_FALSE(ZeltSys::IsFromDbgMainMenu());
        }
        if (arrived && r.notShown != Slot::Max) {
            w.RunUntil([] { return false; }, 30);
            EXPECT_FALSE(GameWorld::SlotShown(r.notShown)) << r.scene << " slot " << int(r.shown)
                                                           << ": no hand-over to the main game on top";
            EXPECT_TRUE(GameWorld::SlotShown(r.shown)) << int(r.shown);
        }
        if (arrived && *r.back) {
            // The title's control object stays active under its hidden canvases.
            GameObject* ctrl = std::string(r.scene) == "MenuTitle" ? ZeltSys::GetGoZeltSysAppCtrl()
                                                                   : GameObject::Find("AppControl");
            ASSERT_NE(ctrl, nullptr) << r.scene;
            w.RunUntil([] { return false; }, 40);   // past the fade in of the screen
            EXPECT_TRUE(ctrl->SendMessage(r.back)) << r.scene << " " << r.back;
            EXPECT_TRUE(w.RunUntil([] { return GameWorld::Menu() != nullptr; }))
                << r.scene << " slot " << int(r.shown) << " " << r.back << ": now in " << GameWorld::Active();
            EXPECT_TRUE(ZeltSys::m_SceneNameList.empty() || ZeltSys::m_SceneNameList.back() == "DbgMainMenu")
                << r.scene << ": the history starts again from the menu";
        }
    }
}
