// The privacy policy, skin and timed game screens from their data files:
// the texts from the text table, the agreement stored, the skin pop-up frame,
// the save on the way back, a second timed game that starts afresh, and where
// each screen leaves for.
#include "game/menus/GameOperator.h"
#include "game/menus/MenuSkin.h"
#include "game/actors/RunnerSkins.h"
#include "engine/ui/Image.h"
#include "game/menus/MenuTitle.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/debug/DbgStartPoint.h"
#include "game/app/EventLog.h"
#include "game/save/GameSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include <fstream>
#include <functional>
#include <iterator>
#include "tests/game/menus/MenusWorld.h"

using namespace game;
using Slot = AppCommon::LoadSceneNo;

namespace {

// Drives the screens through the scene manager by object name: each test opens a scene, runs
// frames until a condition holds, clicks, then compares labels, active flags, the log and the
// stored files. Screens are reached in two ways, as slots shown over the title (OpenFromTitle,
// then SlotOf) or as the active scene loaded on its own. The save data and AppCommon are static,
// so a test that loops over screens resets them before each row.
class ScreensExitTest : public menustest::MenusWorld {
protected:
    static std::string TextOf(const std::string& path) {
        eng::GameObject* g = eng::GameObject::Find(path);
        eng::Text* t = g ? g->GetComponentInChildren<eng::Text>() : nullptr;
        return t ? t->GetText() : "<none>";
    }
    // Null until the scene has loaded, so it can be polled from a FramesUntil predicate. Looked up
    // afresh on each call because every row loads the scene again.
    PrivacyPolicy* Privacy() {
        eng::GameObject* g = eng::GameObject::Find("AppControl");
        return g ? g->GetComponent<PrivacyPolicy>() : nullptr;
    }
    // Only requests the load, so the caller has to run frames until the slot it wants is shown.
    // The builders and the requested screen must be in place before LoadScene. MainGame keeps its
    // real scene only when it is the screen asked for; otherwise its load is made to fail like the
    // other two.
    void OpenFromTitle(DbgStartPoint::Screen screen) {
        for (const char* s : {"MainGameTest", "MenuResult"}) NoSlotScene(s);
        if (screen != DbgStartPoint::Screen::MainGame) NoSlotScene("MainGame");
        DbgStartPoint::Request(screen);
        eng::SceneManager::LoadScene("MenuTitle");
    }
};

TEST_F(ScreensExitTest, PrivacyShowsTheTableTextsAndStoresTheAgreement) {
    struct Row {
        bool storedBefore;
        const char* what;
    };
    const Row rows[] = {{false, "first agreement"}, {true, "agreeing again writes the file again, the flag unchanged"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from no save file and a reset working copy; otherwise the agreement
        // stored by the first row would carry over into the second.
        std::filesystem::remove_all(m_Dir / "data");
        AppCommon::ResetStatics();
        SaveDataManager::Load();
        if (r.storedBefore) {
            SaveDataManager::SetIsAgreeAndAccept(true);
            ASSERT_TRUE(SaveDataManager::Save());
        }
        // The title is a single empty object here, so leaving the policy screen does not start the
        // real title.
        eng::SceneManager::RegisterBuilder("MenuTitle", [](eng::Scene&) { eng::GameObject::Create("TitleStandIn"); });
        eng::SceneManager::LoadScene("PrivacyPolicy");
        FramesUntil([this] { return Privacy() && Privacy()->GetMenuPhase() == PrivacyPolicy::MenuPhase::Update; });
        ASSERT_NE(Privacy(), nullptr);
        EXPECT_EQ(TextOf("Panel_Title"), GD_Text::GetText(StringId::Text_PrivacyPolicyTitle));
        EXPECT_EQ(TextOf("Button_Next"), GD_Text::GetText(StringId::Btn_AgreeAndAccept));
        EXPECT_EQ(TextOf("Button_TermsOfUse"), GD_Text::GetText(StringId::Btn_TermsOfUse));
        // Two empty strings would compare equal above, so this shows that the comparison was made
        // against real text.
        EXPECT_FALSE(GD_Text::GetText(StringId::Btn_AgreeAndAccept).empty()) << "the table was loaded";
        Click("Button_TermsOfUse");
        Click("Button_PrivacyPolicy");
        EXPECT_EQ(Privacy()->GetMenuPhase(), PrivacyPolicy::MenuPhase::Update) << "the links change nothing";
        // Dropped here so that the save message looked for below can only come after the click,
        // not from the row's own Save().
        m_Log.Clear();
        Click("Button_Next");
        EXPECT_TRUE(AppCommon::m_IsAgreeAndAccept);
        // Read back from disk, so that the flag checked next is the stored one and not the working
        // copy's.
        SaveDataManager::Load();
        EXPECT_TRUE(SaveDataManager::IsAgreeAndAccept()) << "stored";
        // In the second row the flag was true before the click, so only this message shows that a
        // write took place.
        EXPECT_TRUE(m_Log.Contains("セーブデータファイルを保存しました")) << "the file is written";
        // Under 60 frames is less than one second at 1/60. A title that never comes returns the
        // limit of 600 and fails the check.
        const int frames = FramesUntil([] { return ActiveScene() == "MenuTitle"; });
        EXPECT_LT(frames, 60) << "the fade out leads to the title";
        EXPECT_EQ(ZeltSys::m_SceneNameList.back(), "MenuTitle");
    }
}

TEST_F(ScreensExitTest, SkinShowsItsPopUpAndReturnsToTheTitleWithASave) {
    OpenFromTitle(DbgStartPoint::Screen::MenuSkin);
    // SlotOf gives null until the slot scene is in, hence the null test before ActiveSelf. The
    // wait can also end at its frame limit, which the ASSERT below catches.
    FramesUntil([] { return SlotOf(Slot::MenuSkin) && SlotOf(Slot::MenuSkin)->ActiveSelf(); });
    ASSERT_NE(SlotOf(Slot::MenuSkin), nullptr);
    MenuSkin* skin = SlotOf(Slot::MenuSkin)->GetComponent<MenuSkin>();
    ASSERT_NE(skin, nullptr);
    Frames(2);
    EXPECT_EQ(skin->GetMenuPhase(), MenuSkin::MenuPhase::Update);
    EXPECT_FALSE(Shown("Image_PopUp_Select"));
    Click("Skin_5");
    EXPECT_TRUE(Shown("Image_PopUp_Select")) << "the pop-up frame";
    EXPECT_EQ(TextOf("Image_PriceBack"), "500,000");
    Click("Button_Cancel");
    EXPECT_FALSE(Shown("Image_PopUp_Select"));
    // Checked right before the return, so that the file found after the click must have been
    // written by it.
    EXPECT_FALSE(SaveDataManager::IsExist());
    Click("Button_Return");
    EXPECT_TRUE(SaveDataManager::IsExist()) << "the way back always saves";
    // No frame is run after the click: the button itself hides the slot and shows the title's
    // canvas. The active scene stays MenuTitle because the skin screen was only a slot over it.
    EXPECT_FALSE(SlotOf(Slot::MenuSkin)->ActiveSelf());
    EXPECT_TRUE(ZeltSys::GetGoZeltSysAppCanvas()->ActiveSelf()) << "the title is shown again";
    EXPECT_EQ(ActiveScene(), "MenuTitle");
}

TEST_F(ScreensExitTest, TheShopSellsForCoinsAndWearsWhatIsOwned) {
    OpenFromTitle(DbgStartPoint::Screen::MenuSkin);
    FramesUntil([] { return SlotOf(Slot::MenuSkin) && SlotOf(Slot::MenuSkin)->ActiveSelf(); });
    ASSERT_NE(SlotOf(Slot::MenuSkin), nullptr);
    MenuSkin* skin = SlotOf(Slot::MenuSkin)->GetComponent<MenuSkin>();
    ASSERT_NE(skin, nullptr);
    // Set once the screen is open, so Initialize runs again to build the entries and offers from
    // the new balance.
    AppCommon::m_HaveCoin = 400000;
    skin->Initialize();
    Frames(2);
    // The shop's objects, by path below its canvas.
    auto at = [](const std::string& path) -> eng::GameObject* {
        eng::Transform* t = SlotOf(Slot::MenuSkin)->GetTransform().Find(path);
        return t ? &t->GetGameObject() : nullptr;
    };
    auto text = [&at](const std::string& path) {
        eng::GameObject* g = at(path);
        eng::Text* t = g ? g->GetComponentInChildren<eng::Text>() : nullptr;
        return t ? t->GetText() : std::string("<none>");
    };
    // ASSERT_NE leaves only this lambda: a missing object is reported and the test goes on with
    // its next line.
    auto press = [&at](const std::string& path) {
        eng::GameObject* g = at(path);
        ASSERT_NE(g, nullptr) << path;
        g->GetComponent<eng::Button>()->Click();
    };
    // False both for an object that is not found and for one whose own active flag is off.
    auto shown = [&at](const std::string& path) { return at(path) && at(path)->ActiveSelf(); };
    const std::string events = (m_Dir / "events.jsonl").string();
    ASSERT_TRUE(EventLog::Open(events));
    EXPECT_EQ(text("SkinList/Skin_0/Text_Price"), "WEARING");
    EXPECT_EQ(text("SkinList/Skin_1/Text_Price"), "300,000");
    struct Step {
        const char* entry;
        const char* offer;   // the select pop-up's button
        bool press;
        int coinsAfter, worn;
    };
    // The rows build on each other. 400,000 - 300,000 for Skin_2 leaves 100,000, and buying also
    // puts the skin on. Skin_5 costs 500,000, so 400,000 are lacking. Going back to Skin_0 costs
    // nothing, and opening it once more offers no change.
    const Step steps[] = {
        {"Skin_2", "BUY", true, 100000, 2},
        {"Skin_5", "NEED 400,000 MORE", true, 100000, 2},   // not interactable: the press does nothing
        {"Skin_0", "WEAR", true, 100000, 0},
        {"Skin_0", "WEARING", false, 100000, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.entry);
        press(std::string("SkinList/") + st.entry);
        EXPECT_EQ(text("Image_PopUp_Select/Button_Buy"), st.offer);
        // The offer stays on one line inside its button, however long it is.
        eng::GameObject* buy = at("Image_PopUp_Select/Button_Buy");
        const eng::Text* offer = buy->GetComponentInChildren<eng::Text>();
        // A label that measured 0 would pass the width check below without proving anything.
        EXPECT_GT(offer->GetPreferredWidth(), 0.0f);
        EXPECT_LE(offer->GetPreferredWidth(), buy->GetComponent<eng::RectTransform>()->GetSizeDelta().x) << st.offer;
        // A button that is not interactable is left unpressed, so the Skin_5 row checks that coins
        // and worn skin stand as before.
        if (st.press && at("Image_PopUp_Select/Button_Buy")->GetComponent<eng::Button>()->IsInteractable())
            press("Image_PopUp_Select/Button_Buy");
        EXPECT_EQ(AppCommon::m_HaveCoin, st.coinsAfter);
        EXPECT_EQ(AppCommon::GetSkinNo(), st.worn);
        if (shown("Image_PopUp_Get")) {
            // 200 frames are about 3.3 s, enough for a pop-up that closes by itself after 2 s.
            FramesUntil([&] { return !shown("Image_PopUp_Get"); }, 200);
            EXPECT_FALSE(shown("Image_PopUp_Get")) << "the skin-got pop-up goes by itself";
        }
        // A row that bought or wore nothing can leave the select pop-up open; it is closed so that
        // the next row starts from the list.
        if (shown("Image_PopUp_Select")) press("Image_PopUp_Select/Button_Cancel");
    }
    EXPECT_EQ(text("SkinList/Skin_2/Text_Price"), "OWNED");
    // Closed before reading, so that the whole log is in the file.
    EventLog::Close();
    std::ifstream in(events);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The coins in the event are the balance after the purchase, 400,000 - 300,000, not the price.
    EXPECT_NE(log.find(R"("event":"skin_buy","skin":2,"coins":100000)"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("event":"skin_choose","skin":0,"coins":100000)"), std::string::npos) << log;
    // The purchase is in the settings file, not in the save record.
    GameSettings::ResetForTesting();
    // One bit per skin number: bit 0 for Skin_0 and bit 2 for Skin_2 give 1 | 4 = 5. Bit 5 stays
    // clear, as Skin_5 was refused.
    EXPECT_EQ(GameSettings::Instance().m_OwnedSkins, 1 | (1 << 2));
    EXPECT_EQ(GameSettings::Instance().m_SkinNo, 0);
}

// The skin-got pop-up closes on OK, on its dimmer, or by itself after 2 s; a
// tap meant for its OK that comes just as it goes must not open the entry
// that lay beneath.
TEST_F(ScreensExitTest, ATapMeantForTheSkinGotPopUpAsItGoesOpensNothingBeneath) {
    OpenFromTitle(DbgStartPoint::Screen::MenuSkin);
    FramesUntil([] { return SlotOf(Slot::MenuSkin) && SlotOf(Slot::MenuSkin)->ActiveSelf(); });
    ASSERT_NE(SlotOf(Slot::MenuSkin), nullptr);
    MenuSkin* skin = SlotOf(Slot::MenuSkin)->GetComponent<MenuSkin>();
    ASSERT_NE(skin, nullptr);
    // Has to cover two purchases: Skin_2 takes 300,000, and the remaining 300,000 pay for Skin_3.
    AppCommon::m_HaveCoin = 600000;
    skin->Initialize();
    Frames(2);
    // Its pop-ups closed as the screen set up, unseen: they keep no tap from the entries.
    TapAt(CentreOf("Skin_7"));
    EXPECT_TRUE(Shown("Image_PopUp_Select")) << "a first quick tap on an entry opens it";
    Click("Button_Cancel");
    // The entry must be affordable and not yet owned, or no skin-got pop-up appears. A failed
    // ASSERT ends only this lambda.
    auto buy = [&](const char* entry) {
        Click(entry);
        Click("Button_Buy");
        ASSERT_TRUE(Shown("Image_PopUp_Get")) << entry;
    };

    buy("Skin_2");
    Click("Image_BlackBack");
    EXPECT_FALSE(Shown("Image_PopUp_Get")) << "a tap on the dimmer closes it";
    EXPECT_EQ(skin->GetMenuPhase(), MenuSkin::MenuPhase::Update);

    buy("Skin_3");
    eng::Transform* swatch = SlotOf(Slot::MenuSkin)->GetTransform().Find("Image_PopUp_Get/Image_Disp");
    ASSERT_NE(swatch, nullptr);
    const eng::Image* got = swatch->GetGameObject().GetComponent<eng::Image>();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetColor(), RunnerSkins::Table[3].top) << "the pop-up shows the skin bought";
    // Its dimmer took every tap: one just after it goes lands nowhere, on its
    // OK or on an entry it covered.
    const eng::Vec2 ok = CentreOf("Button_GetBack"), entry = CentreOf("Skin_7");
    // Both points were measured while the pop-up was up, since CentreOf gives {-1, -1} for an
    // object no longer shown. The wait stops at the first frame without the pop-up and the taps
    // follow with no frame between, the tightest timing.
    FramesUntil([] { return !Shown("Image_PopUp_Get"); }, 200);
    ASSERT_FALSE(Shown("Image_PopUp_Get")) << "it goes by itself";
    for (const eng::Vec2 at : {ok, entry}) {
        // TapAt goes through the event system at a point, so whatever lies on top or holds taps
        // back counts. Click calls the button directly and would miss that.
        TapAt(at);
        EXPECT_FALSE(Shown("Image_PopUp_Select")) << "a tap meant for the pop-up opened the entry beneath";
    }
    // Half a second later the same point must open the entry, which also proves that the silence
    // above was not a tap beside it.
    Frames(30);
    TapAt(entry);
    EXPECT_TRUE(Shown("Image_PopUp_Select")) << "the entry answers once the pop-up is well gone";
}

// The terms-of-use link of the screen in `scene`: the one setting's address
// opens; a refused one is said in the screen's dialog, naming the page.
void CheckTermsLink(menustest::MenusWorld& w, const char* scene, std::function<void()> showLinks) {
    // The address is a static shared by all screens, so it is put back at the end.
    const std::string saved = AppCommon::URL_TermsOfUse;
    eng::SceneManager::LoadScene(scene);
    w.FramesUntil([] { return eng::GameObject::Find("AppControl") != nullptr; }, 900);
    w.Frames(30);
    showLinks();
    // The dialog must be down before the first click, or its presence later would say nothing
    // about the link.
    w.FramesUntil([&w] { return w.Shown("Button_TermsOfUse") && !w.Shown("ConnectionError"); }, 900);
    // The accepted address comes first and the refused one last: the dialog is raised only in the
    // final pass, so nothing has to close it in between.
    for (const char* url : {"https://fitrun.example.com/terms", "ftp://fitrun.example.com/terms"}) {
        SCOPED_TRACE(std::string(scene) + " " + url);
        const bool opens = std::string(url).rfind("https", 0) == 0;
        AppCommon::URL_TermsOfUse = url;
        ASSERT_TRUE(w.Shown("Button_TermsOfUse"));
        EXPECT_FALSE(w.Shown("ConnectionError"));
        w.Log().Clear();
        w.Click("Button_TermsOfUse");
        // Checked both ways: the address is logged when it opens and must be absent when it is
        // refused.
        EXPECT_EQ(w.Log().Contains(std::string("open URL ") + url), opens) << w.Log().Text();
        EXPECT_EQ(w.Shown("ConnectionError"), !opens) << "a failed link is said on screen";
        if (opens) continue;
        bool named = false;
        // The dialog may hold several texts, its inactive ones included here; one that matches in
        // full is enough.
        for (eng::Text* t : eng::GameObject::Find("ConnectionError")->GetComponentsInChildren<eng::Text>(true))
            named = named || t->GetText() == std::string("The page could not be opened:\n") + url;
        EXPECT_TRUE(named) << "the dialog names the page";
    }
    AppCommon::URL_TermsOfUse = saved;
}

TEST_F(ScreensExitTest, TheTitlesLinksOpenTheOneAddressAndAFailedOneIsSaidOnScreen) {
    for (const char* s : {"MainGame", "MainGameTest", "MenuResult"}) NoSlotScene(s);
    // The title's links are behind its options, so these are opened through the component's own
    // handler before the links are awaited.
    CheckTermsLink(*this, "MenuTitle", [] { eng::GameObject::Find("AppControl")->GetComponent<MenuTitle>()->OnClick_Button_Option(); });
}

TEST_F(ScreensExitTest, ThePrivacyScreensLinksOpenTheOneAddressAndAFailedOneIsSaidOnScreen) {
    CheckTermsLink(*this, "PrivacyPolicy", [] {});
}

TEST_F(ScreensExitTest, ASecondTimedGameStartsAfresh) {
    OpenFromTitle(DbgStartPoint::Screen::MainGame);
    // The real game scene is loaded here, so the limit is 3000 frames, 50 s of game time, instead
    // of the usual 600.
    FramesUntil([] { return SlotOf(Slot::MainGame) && SlotOf(Slot::MainGame)->ActiveSelf(); }, 3000);
    ASSERT_NE(SlotOf(Slot::MainGame), nullptr);
    // The timed game's own roots besides its canvas that are shown (camera, light, the lane with its runner).
    auto sceneShown = [] {
        int shown = 0;
        if (eng::Scene* s = eng::SceneManager::GetSceneByName("MainGame"))
            for (eng::GameObject* root : s->GetRootGameObjects())
                if (root->GetName() != "AppCanvas" && root->ActiveSelf()) ++shown;
        return shown;
    };
    // The second pass depends on the click on Button_Start at the end of the first, which shows
    // the game again from the title.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE("showing " + std::to_string(showing));
        eng::GameObject* canvas = SlotOf(Slot::MainGame);
        GameOperator* ope = canvas->GetComponent<GameOperator>();
        ASSERT_NE(ope, nullptr);
        FramesUntil([&] { return ope->IsGame(); });
        EXPECT_EQ(sceneShown(), 2) << "camera and lane shown (the timed game keeps its light off)";
        // In the second showing this proves the clock was set back, as the first one ended on
        // FINISH.
        EXPECT_EQ(TextOf("Image_Time_BG"), "1 : 00") << "a full minute";
        // Ends the game at once instead of running the full minute of frames.
        ope->DebugSetEnd();
        Frames(1);
        EXPECT_TRUE(Shown("Text_Finish"));
        EXPECT_EQ(TextOf("Text_Finish"), "FINISH");
        // The scene controller hands the display back to the title a second later.
        const int back = FramesUntil([&] { return !canvas->ActiveSelf(); });
        EXPECT_LT(back, 120);
        if (showing == 1) {
            // One second is 60 frames at 1/60, so 57 to 63 pass. The second showing is held only
            // to the looser limit above.
            EXPECT_NEAR(back, 60, 3);
        }
        EXPECT_TRUE(ZeltSys::GetGoZeltSysAppCanvas()->ActiveSelf()) << "the title is back";
        EXPECT_EQ(sceneShown(), 0) << "the timed game's camera and lane do not go on drawing under the title";
        if (showing == 1) Click("Button_Start");
        Frames(2);
        if (showing == 1) {
            EXPECT_FALSE(Shown("Text_Finish")) << "the second showing does not stand on FINISH";
        }
    }
}

TEST_F(ScreensExitTest, TheSkinScreenOpenedOnItsOwnShowsTheSavedCoins) {
    // Opened on its own the screen starts before the system root it makes has
    // loaded the save: the heading must show the saved coins, not the 0 of before.
    std::filesystem::remove_all(m_Dir / "data");
    AppCommon::ResetStatics();
    SaveDataManager::Load();
    SaveDataManager::SetVersionId(SaveDataManager::SaveVersionId);
    SaveDataManager::SetHaveCoin(421000);
    ASSERT_TRUE(SaveDataManager::Save());
    // Clears the working copy after the write, so that 421,000 can reach the screen only from the
    // file.
    AppCommon::ResetStatics();
    eng::SceneManager::LoadScene("MenuSkin");
    FramesUntil([] { return ActiveScene() == "MenuSkin" && Shown("Button_Return"); }, 3000);
    Frames(2);
    // Kept apart from the heading check: a failure here means the save was not loaded, a failure
    // below that the heading was not refreshed.
    ASSERT_EQ(AppCommon::m_HaveCoin, 421000) << "the save was loaded";
    EXPECT_EQ(TextOf("Text_Title"), "SKINS\n421,000 COINS");
}

TEST_F(ScreensExitTest, EachScreenOpenedOnItsOwnLeavesForTheTitleScene) {
    struct Row {
        const char* scene;
        const char* button;   // pressed once it is shown
        bool saves;
    };
    const Row rows[] = {
        {"MenuResult", "Button_Title", true},
        {"MenuSkin", "Button_Return", true},
        {"PrivacyPolicy", "Button_Next", true},
    };
    // Registered once for all rows, since each screen leaves for the same scene name.
    eng::SceneManager::RegisterBuilder("MenuTitle", [](eng::Scene&) { eng::GameObject::Create("TitleStandIn"); });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        std::filesystem::remove_all(m_Dir / "data");
        AppCommon::ResetStatics();
        SaveDataManager::Load();
        eng::SceneManager::LoadScene(r.scene);
        FramesUntil([&] { return ActiveScene() == r.scene && Shown(r.button); }, 3000);
        Frames(2);
        ASSERT_TRUE(Shown(r.button));
        Click(r.button);
        // The count equals 900 only when the title never became active, which the check below
        // turns into a failure.
        const int frames = FramesUntil([] { return ActiveScene() == "MenuTitle"; }, 900);
        EXPECT_LT(frames, 900);
        // The row began with an emptied data folder and saved nothing itself, so an existing file
        // comes from the screen.
        EXPECT_EQ(SaveDataManager::IsExist(), r.saves);
        Frames(2);
    }
}

} // namespace
