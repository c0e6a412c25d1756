// The timer-driven widgets in a headless world with frames of 0.25 s, so
// that every boundary lands on an exact frame: a 1 s timer runs frames 1-5
// (t = 1.25 > 1 ends it) and lands its final state in frame 6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/app/GameComponents.h"
#include "game/ui/CmnButtonPressedController.h"
#include "game/ui/CmnCoinAddAnim.h"
#include "game/ui/CmnDestroyTimer.h"
#include "game/ui/CmnFloatText.h"
#include "game/ui/CmnOneImageFadeInOut.h"
#include "game/ui/CmnScaleAdd.h"
#include "game/ui/CmnTextCountUpDown.h"
#include "game/ui/CmnTextFadeInOut.h"
#include "game/ui/CmnTextFadeInOutTextAndShadow.h"
#include "game/ui/CmnTextTargetValueCountUD.h"
#include "game/ui/CmnTimer.h"
#include "game/ui/CmnTimertoActive.h"

using namespace game;

namespace {

// Drives the timed UI components through a headless world and reads their effect back from the
// objects they sit on: text, colour, scale, position, active flag or plain existence. A typical
// test adds a component, calls its set-up method and then alternates Frames with checks, so the
// number of frames run is the clock that the expected values depend on. Table-driven tests run
// their rows one after another in a single world, with fresh objects for each row. The button test
// calls the pointer handlers directly, and the data file test lets scene JSON take the place of
// the set-up calls. CoinBank is the receiving end for the message a coin sends when it arrives.
constexpr double Dt = 0.25;

// Googletest builds a new fixture for each TEST_F, so a test starts with its own world and objects
// left over at its end do not reach the next one. Rows of a table share the world and have to tidy
// up after themselves.
class WidgetTest : public ::testing::Test {
protected:
    // Turns a frame count into time: Frames(4) is 1 s. Changing Dt shifts every expected value in
    // the tables below, because they are worked out per frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_World.Frame(Dt);
    }
    eng::World m_World;
};

// Receives the coin's completion message.
class CoinBank : public eng::Component {
    ENG_COMPONENT(CoinBank)
public:
    // Registers the handler under the string "OnCoin". The coin test passes the same string to
    // SetCoinAnim, so the two have to be renamed together.
    static void Describe(eng::TypeBuilder<CoinBank>& t) { t.Message("OnCoin", &CoinBank::OnCoin); }
    void OnCoin(eng::Handle<eng::GameObject> coin) { m_Coins.push_back(coin); }
    // One entry per message received, so a coin that reported twice would show as a size of 2.
    // Handles are kept because they can outlive the object they point to.
    std::vector<eng::Handle<eng::GameObject>> m_Coins;
};

TEST(CmnNumberText, ShortestDecimalForm) {
    struct Case {
        float v;
        const char* text;
    };
    // The odd rows are the last two: negative zero loses its sign, and a million switches to
    // exponent form. The 0.1f row shows that the float's rounding error does not leak into the
    // text, as it would with a fixed nine digits.
    const Case cases[] = {{57, "57"}, {1.5f, "1.5"}, {-3, "-3"}, {0.1f, "0.1"}, {-0.0f, "0"}, {1e6f, "1e+06"}};
    for (const Case& c : cases) EXPECT_EQ(cmn::NumberText(c.v), c.text) << c.v;
}

TEST_F(WidgetTest, ActivationTimer) {
    struct Case {
        const char* fault;
        bool isActive;
        bool aimAtSelf;
    };
    // isActive is the state wanted at the end; set-up puts the target in the opposite state
    // straight away. In the third row that hides the very object that carries the timer, and the
    // timer must still get to its end and show it again.
    const Case cases[] = {
        {"showing another object after the time", true, false},
        {"hiding another object: shown at once, hidden after the time", false, false},
        {"showing its own object must not hang with the object hidden for good", true, true},
        {"hiding its own object", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Both objects are made in every row, though only one is the target, so that the clean-up
        // at the end of the loop is the same for all rows.
        eng::GameObject& holder = eng::GameObject::Create("Holder");
        eng::GameObject& other = eng::GameObject::Create("Other");
        eng::GameObject& target = c.aimAtSelf ? holder : other;
        target.SetActive(c.isActive);   // the opposite of what the set-up will show
        auto& timer = holder.AddComponent<CmnTimertoActive>();
        // Order matters here: the target already has its final state, so the next check passes
        // only if this call itself flips it, before a frame has run.
        timer.SetActiveTime(1.0f, &target, c.isActive);
        EXPECT_EQ(target.ActiveSelf(), !c.isActive);
        // The time passes 1 s in the fifth frame (1.25 > 1), yet the target must not change until
        // the sixth. The two checks around Frames(1) pin the switch to that exact frame.
        Frames(5);
        EXPECT_EQ(target.ActiveSelf(), !c.isActive) << "not before the final frame";
        Frames(1);
        EXPECT_EQ(target.ActiveSelf(), c.isActive);
        Frames(1);
        EXPECT_EQ(holder.GetComponent<CmnTimertoActive>(), nullptr) << "the timer removes itself";
        // Looks for a separate object named after the timer. Find returns active objects only, so
        // this check covers an active one.
        EXPECT_EQ(eng::GameObject::Find("CmnTimertoActive"), nullptr) << "no helper left behind";
        eng::GameObject::Destroy(holder);
        eng::GameObject::Destroy(other);
        // Gives the two destroys a frame to take effect before the next row creates objects with
        // the same names.
        Frames(1);
    }
}

// Shows that set-up resets the elapsed time. Four frames bring it to exactly 1.0, which is not
// above 1, so the first timer is still running when the second set-up comes. If the old second
// were kept, the next frame would already be past 0.5 and the object would be gone by the check
// after three frames.
TEST_F(WidgetTest, ASecondSetUpRestartsTheTimer) {
    eng::GameObject& go = eng::GameObject::Create("Pop");
    // A handle is used because the object is destroyed during the test: Get then returns null,
    // where the reference go would dangle.
    eng::Handle<eng::GameObject> handle = go.GetHandle();
    auto& timer = go.AddComponent<CmnDestroyTimer>();
    timer.SetDestroyTime(1.0f);
    Frames(4);
    timer.SetDestroyTime(0.5f);
    Frames(3);   // t = 0.75 > 0.5 ends it in the third frame
    EXPECT_TRUE(handle.Get());
    Frames(1);
    EXPECT_FALSE(handle.Get());
}

// Neither zero nor a negative time needs a special path through the clock: 0.25 is above both 0
// and -1, so the timer ends in the first frame and the object goes in the second.
TEST_F(WidgetTest, DestroyTimerWithNoTimeFinishes) {
    for (float time : {0.0f, -1.0f}) {
        eng::GameObject& go = eng::GameObject::Create("Pop");
        eng::Handle<eng::GameObject> handle = go.GetHandle();
        go.AddComponent<CmnDestroyTimer>().SetDestroyTime(time);
        Frames(2);
        EXPECT_FALSE(handle.Get()) << time;
    }
}

TEST_F(WidgetTest, FadesOfTextAndImage) {
    struct Case {
        const char* fault;
        float start, end;
        // Raw alpha as stored in the component's colour, which is why values above 1 can appear
        // here.
        std::vector<float> alphas;   // after frames 1..6
    };
    // Up to the end of the time both rows follow start + elapsed / time: the first gives 0 + 0.25
    // = 0.25, the second 1 + 0.25 = 1.25. Frame 5 passes the time and leaves the value as it was,
    // and frame 6 writes the end alpha, which is where the second row drops from 2 to 0.
    const Case cases[] = {
        {"a fade in rises over the time", 0, 1, {0.25f, 0.5f, 0.75f, 1, 1, 1}},
        {"a fade from 1 to 0 stays full until the time has passed, then drops", 1, 0, {1.25f, 1.5f, 1.75f, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        eng::GameObject& t = eng::GameObject::Create("Text");
        auto& text = t.AddComponent<eng::Text>();
        auto& textFade = t.AddComponent<CmnTextFadeInOut>();
        eng::GameObject& i = eng::GameObject::Create("Image");
        auto& image = i.AddComponent<eng::Image>();
        auto& imageFade = i.AddComponent<CmnOneImageFadeInOut>();
        // The text and the image widget share the method name and argument order (time, start,
        // end), so one table of alphas serves both.
        textFade.SetTextFadeOut(1, c.start, c.end);
        imageFade.SetTextFadeOut(1, c.start, c.end);
        // Set-up writes the start alpha at once, so there is no frame in which the old colour
        // shows.
        EXPECT_FLOAT_EQ(text.GetColor().a, c.start);
        for (std::size_t f = 0; f < c.alphas.size(); ++f) {
            Frames(1);
            EXPECT_FLOAT_EQ(text.GetColor().a, c.alphas[f]) << "frame " << f + 1;
            EXPECT_FLOAT_EQ(image.GetColor().a, c.alphas[f]) << "frame " << f + 1;
        }
        // Frame 7: the end alpha was written in frame 6, and by now both components must have
        // removed themselves while their objects stay.
        Frames(1);
        EXPECT_EQ(t.GetComponent<CmnTextFadeInOut>(), nullptr);
        EXPECT_EQ(i.GetComponent<CmnOneImageFadeInOut>(), nullptr);
        eng::GameObject::Destroy(t);
        eng::GameObject::Destroy(i);
    }
}

TEST_F(WidgetTest, FadeEndsAndRemoval) {
    // The whole object goes when asked.
    eng::GameObject& a = eng::GameObject::Create("A");
    a.AddComponent<eng::Text>();
    eng::Handle<eng::GameObject> ah = a.GetHandle();
    // The last argument asks for the object to go as well as the component. With 0.5 s the time is
    // passed in frame 3 and the end comes in frame 4, hence the four frames below.
    a.AddComponent<CmnTextFadeInOut>().SetTextFadeOut(0.5f, 1, 0, true);
    Frames(4);
    EXPECT_FALSE(ah.Get());

    // Removed early, the text is left at the final alpha.
    eng::GameObject& b = eng::GameObject::Create("B");
    auto& text = b.AddComponent<eng::Text>();
    auto& fade = b.AddComponent<CmnTextFadeInOut>();
    // Ten seconds is far more than the two frames run, so the alpha is still near the start (about
    // 0.05) when the component is destroyed. Reading 0.8 afterwards therefore proves that the
    // removal itself writes the end value.
    fade.SetTextFadeOut(10, 0, 0.8f);
    Frames(2);
    eng::GameObject::Destroy(&fade);
    Frames(1);
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.8f);

    // No time: a finite alpha and the final one a frame later, never a division by zero.
    eng::GameObject& c = eng::GameObject::Create("C");
    auto& ctext = c.AddComponent<eng::Text>();
    c.AddComponent<CmnTextFadeInOut>().SetTextFadeOut(0, 0, 1);
    Frames(1);
    // EXPECT_FLOAT_EQ fails for NaN as well as for infinity, so this check would catch a 0 / 0 in
    // the first frame.
    EXPECT_FLOAT_EQ(ctext.GetColor().a, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(ctext.GetColor().a, 1);
}

TEST_F(WidgetTest, TextAndShadowFadeTogether) {
    eng::GameObject& go = eng::GameObject::Create("Label");
    auto& text = go.AddComponent<eng::Text>();
    auto& shadow = go.AddComponent<eng::Shadow>();
    auto& fade = go.AddComponent<CmnTextFadeInOutTextAndShadow>();
    fade.SetTextFadeOut(1, 1, 0);
    EXPECT_FLOAT_EQ(shadow.GetEffectColor().a, 1);
    Frames(2);
    // This widget really falls from 1 to 0: half the time gives 1 - 0.5 = 0.5. The text-only fade
    // above climbs from 1 for the same arguments, so the two cannot be swapped or merged without
    // changing what is expected.
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(shadow.GetEffectColor().a, 0.5f);
    Frames(4);
    EXPECT_FLOAT_EQ(text.GetColor().a, 0);
    EXPECT_FLOAT_EQ(shadow.GetEffectColor().a, 0);
    // Checked right after frame 6, the frame of the final state, with no further frame in between
    // as in the fade test above.
    EXPECT_EQ(go.GetComponent<CmnTextFadeInOutTextAndShadow>(), nullptr);
}

TEST_F(WidgetTest, CountUpDownShowsWholeStepsThenTheEnd) {
    struct Case {
        const char* fault;
        float time, start, end;
        std::vector<std::string> texts;   // at set-up, then after frames 1..
    };
    // The part that is truncated is the distance covered, not the value shown. Going from 10 to 0,
    // a quarter of the time covers 2.5, cut to 2, so the text is 8; truncating 7.5 would give 7.
    // Counting up, 57 x 0.25 = 14.25 gives 14. In the last row the distance is a whole 1 per
    // frame, so the start's fraction survives: 0.5, 1.5, 2.5.
    const Case cases[] = {
        {"counts up in whole steps and never past the end", 1, 0, 57,
         {"x0pt", "x14pt", "x28pt", "x42pt", "x57pt", "x57pt", "x57pt"}},
        {"counts down, truncating toward zero", 1, 10, 0,
         {"x10pt", "x8pt", "x5pt", "x3pt", "x0pt", "x0pt", "x0pt"}},
        {"no time: the end value at once, no division by zero", 0, 0, 5, {"x0pt", "x5pt", "x5pt"}},
        {"fractional values keep their shortest form", 1, 0.5f, 4.5f,
         {"x0.5pt", "x1.5pt", "x2.5pt", "x3.5pt", "x4.5pt", "x4.5pt", "x4.5pt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        eng::GameObject& go = eng::GameObject::Create("Count");
        auto& text = go.AddComponent<eng::Text>();
        go.AddComponent<CmnTextCountUpDown>().SetTextCountUpDown(c.time, c.start, c.end, "x", "pt");
        // Entry 0 is the text right after set-up, before a frame has run; this is why the loop
        // below starts at 1 and f equals the frame number.
        EXPECT_EQ(text.GetText(), c.texts[0]);
        for (std::size_t f = 1; f < c.texts.size(); ++f) {
            Frames(1);
            EXPECT_EQ(text.GetText(), c.texts[f]) << "frame " << f;
        }
        // The row decides how many frames came before (six, or two when there is no time), and one
        // more is enough for the component to be gone.
        Frames(1);
        EXPECT_EQ(go.GetComponent<CmnTextCountUpDown>(), nullptr);
        eng::GameObject::Destroy(go);
    }
}

TEST_F(WidgetTest, TargetValueCountAccelerates) {
    struct Case {
        const char* fault;
        float start, rate, end;
        std::vector<std::string> texts;   // at set-up, then after frames 1..
    };
    // The step grows with the elapsed time. With rate 10, frame 1 adds 2 x 0.25 x 10 = 5, frame 2
    // adds 10, frame 3 adds 15, giving 5, 15, 30, 50, 75; frame 6 would reach 105 and is held at
    // 100. There is no duration to stop the count, only the end value, so a rate of 0 or of the
    // wrong sign has to be caught separately, and it jumps to the end in frame 1.
    const Case cases[] = {
        {"up: 2 x elapsed x rate per frame, stopping on the end", 0, 10, 100,
         {"0", "5", "15", "30", "50", "75", "100", "100"}},
        {"down with a negative rate", 100, -10, 0, {"100", "95", "85", "70", "50", "25", "0", "0"}},
        {"equal start and end stop at once", 7, 10, 7, {"7", "7", "7"}},
        {"a rate of 0 would never arrive: the end at once", 0, 0, 50, {"0", "50", "50"}},
        {"a rate pointing away would never arrive: the end at once", 0, -5, 50, {"0", "50", "50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        eng::GameObject& go = eng::GameObject::Create("Count");
        auto& text = go.AddComponent<eng::Text>();
        go.AddComponent<CmnTextTargetValueCountUD>().SetTextCountUpDown(c.start, c.rate, c.end);
        EXPECT_EQ(text.GetText(), c.texts[0]);
        for (std::size_t f = 1; f < c.texts.size(); ++f) {
            Frames(1);
            EXPECT_EQ(text.GetText(), c.texts[f]) << "frame " << f;
        }
        Frames(1);
        EXPECT_EQ(go.GetComponent<CmnTextTargetValueCountUD>(), nullptr) << "removed after the end";
        eng::GameObject::Destroy(go);
    }
}

TEST_F(WidgetTest, ScaleAddWaitsThenGrowsLinearly) {
    eng::GameObject& go = eng::GameObject::Create("Grow");
    go.GetTransform().SetLocalScale({3, 3, 3});
    auto& grow = go.AddComponent<CmnScaleAdd>();
    // Arguments are the growth time, end scale, delay and start scale. The start scale of 1 is not
    // applied until the delay is over, so the object keeps its own 3 for the first two frames.
    grow.SetScaleAdd(1, {2, 2, 2}, 0.5f, 1);
    EXPECT_EQ(grow.GetEndScale(), eng::Vec3(2, 2, 2));
    Frames(2);
    EXPECT_EQ(go.GetTransform().GetLocalScale(), eng::Vec3(3, 3, 3)) << "untouched during the delay";
    // The delay is over once 0.5 s is reached, so the third frame is the first of growth: 1 + 0.25
    // x (2 - 1) = 1.25. Three more frames complete the second.
    Frames(1);
    EXPECT_FLOAT_EQ(go.GetTransform().GetLocalScale().x, 1.25f);   // from 1 toward 2
    Frames(3);
    EXPECT_EQ(go.GetTransform().GetLocalScale(), eng::Vec3(2, 2, 2));
    Frames(1);
    EXPECT_EQ(go.GetComponent<CmnScaleAdd>(), nullptr);

    // Without a start scale it grows from the current one.
    eng::GameObject& b = eng::GameObject::Create("Shrink");
    b.GetTransform().SetLocalScale({2, 2, 2});
    b.AddComponent<CmnScaleAdd>().SetScaleAdd(1, {1, 1, 1});
    // Three frames give only two of growth, because the first goes to the waiting stage even with
    // no delay: 2 - 0.5 = 1.5, not 1.25.
    Frames(3);
    EXPECT_FLOAT_EQ(b.GetTransform().GetLocalScale().y, 1.5f);
}

TEST_F(WidgetTest, CoinGrowsThenFliesAndReports) {
    eng::GameObject& bankObj = eng::GameObject::Create("Bank");
    auto& bank = bankObj.AddComponent<CoinBank>();
    eng::GameObject& coin = eng::GameObject::Create("Coin");
    auto& anim = coin.AddComponent<CmnCoinAddAnim>();
    // The scale time of 99 is there to be ignored. If it were used, the coin would be at 0.25 /
    // 99, about 0.0025, after its first growing frame instead of 0.25 / 0.4 = 0.625.
    anim.SetCoinAnim(0.5f, 99, {10, 0, 0}, &bankObj, "OnCoin");
    EXPECT_EQ(coin.GetTransform().GetLocalScale(), eng::Vec3::Zero());
    Frames(2);   // the delay
    Frames(1);
    EXPECT_FLOAT_EQ(coin.GetTransform().GetLocalScale().x, 0.625f) << "0.4 s growth whatever the scale time";
    Frames(2);
    EXPECT_EQ(coin.GetTransform().GetLocalScale(), eng::Vec3::One());
    // End is set as soon as the growth is over, while the coin has yet to arrive and the bank is
    // still empty. Code that waits for the arrival has to use the message, not this state.
    EXPECT_EQ(anim.m_Proc, CmnCoinAddAnim::End);
    EXPECT_TRUE(bank.m_Coins.empty());
    Frames(3);
    EXPECT_EQ(coin.GetTransform().GetPosition(), eng::Vec3(10, 0, 0));
    // Exactly one message for one coin. It is an ASSERT because the next line indexes the vector.
    ASSERT_EQ(bank.m_Coins.size(), 1u);
    EXPECT_EQ(bank.m_Coins[0].Get(), &coin);
    EXPECT_NE(coin.GetComponent<CmnCoinAddAnim>(), nullptr) << "the coin keeps its component";
}

TEST_F(WidgetTest, ButtonLabelFollowsTheFinger) {
    enum Ev { Down, Up, Enter, Exit, Click };
    struct Case {
        const char* fault;
        std::vector<Ev> events;
        float labelY;
        bool pressed;
    };
    // Two things decide the result: whether the finger is still down and whether it is over the
    // button. Exit lifts the label but keeps the press in mind, so Enter presses again; Up ends
    // the press, so a later Enter does nothing.
    const Case cases[] = {
        {"a press moves the label down", {Down}, -20, true},
        {"a click puts it back", {Down, Up, Click}, 0, false},
        {"dragging off and back on presses it again", {Down, Exit, Enter}, -20, true},
        {"releasing outside leaves it at rest", {Down, Exit, Up}, 0, false},
        {"entering without a press does nothing", {Enter}, 0, false},
        {"after release, entering again does not press", {Down, Exit, Up, Enter}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        eng::GameObject& button = eng::GameObject::Create("Button");
        eng::RectTransform::Of(button);
        button.AddComponent<eng::Image>();
        eng::GameObject& label = eng::GameObject::Create("Text", &button.GetTransform());
        eng::RectTransform::Of(label).SetAnchoredPosition(eng::Vec3{0, 0, 0});
        label.AddComponent<eng::Text>();
        eng::GameObject& pressedImg = eng::GameObject::Create("Pressed", &button.GetTransform());
        // The pressed image rests at 5 rather than 0, so that the check can tell a move relative
        // to the resting place from a jump to a fixed height.
        eng::RectTransform::Of(pressedImg).SetAnchoredPosition(eng::Vec3{0, 5, 0});
        auto& second = pressedImg.AddComponent<eng::Image>();
        auto& ctrl = button.AddComponent<CmnButtonPressedController>();
        ctrl.m_PressedImage = &second;
        // Runs after m_PressedImage is set and before the first event, so the controller has had
        // its first frame with both parts in place.
        Frames(1);
        eng::PointerEventData e;
        for (Ev ev : c.events) {
            switch (ev) {
            case Down: ctrl.OnPointerDown(e); break;
            case Up: ctrl.OnPointerUp(e); break;
            case Enter: ctrl.OnPointerEnter(e); break;
            case Exit: ctrl.OnPointerExit(e); break;
            case Click: ctrl.OnPointerClick(e); break;
            }
        }
        EXPECT_FLOAT_EQ(eng::RectTransform::Of(label).GetAnchoredPosition().y, c.labelY);
        // Both parts move down by the same 20: the label from 0 to -20, the image from 5 to -15.
        const float imageY = c.labelY == 0 ? 5 : -15;
        EXPECT_FLOAT_EQ(eng::RectTransform::Of(pressedImg).GetAnchoredPosition().y, imageY);
        EXPECT_EQ(ctrl.m_IsPressed, c.pressed);
        // Called from the pressed and from the resting state alike. A label already at 0 must stay
        // there, so the reset cannot simply add 20.
        ctrl.ResetButton();
        EXPECT_FLOAT_EQ(eng::RectTransform::Of(label).GetAnchoredPosition().y, 0);
        EXPECT_FALSE(ctrl.m_IsPressed);
        eng::GameObject::Destroy(button);
        Frames(1);
    }
}

// The widgets configured in a data file alone, with no set-up call: the running flag and the duration are settings.
TEST_F(WidgetTest, WidgetsRunFromADataFile) {
    // Both registrations come before the scene is built, since the data names its components by
    // type string, engine types such as Text and game types such as CmnDestroyTimer.
    eng::RegisterUiComponents();
    game::RegisterUiComponents();
    const char* text = R"({"objects": [
        {"name": "Pop", "components": [{"type": "CmnDestroyTimer", "m_IsUpdate": true, "m_EndTime": 0.5}]},
        {"name": "Later", "active": false},
        {"name": "Holder", "components": [{"type": "CmnTimertoActive", "m_ActiveObject": "Later",
                                           "m_IsUpdate": true, "m_EndTime": 0.5, "m_IsSetActive": true}]},
        {"name": "Count", "components": [{"type": "Text"},
            {"type": "CmnTextCountUpDown", "m_IsUpdate": true, "m_EndTime": 0.5, "m_EndNum": 10, "m_BackAddText": " pt"}]}
    ]})";
    std::vector<std::string> problems;
    eng::Json doc;
    // Stops the test if the JSON cannot be read, since doc would be no use to BuildScene. Problems
    // that leave a document are reported one by one below.
    ASSERT_TRUE(eng::SceneLoader::Parse(text, "Widgets.json", doc, problems));
    eng::SceneLoader::Roots roots;
    eng::SceneLoader::BuildScene(doc, "Widgets.json", roots, problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    eng::SceneLoader::Attach(*m_World.GetActiveScene(), roots);
    // Looked up after Attach, when the built roots are part of the active scene. Pop is held by
    // handle because it destroys itself; Count stays, so a plain pointer will do.
    eng::Handle<eng::GameObject> pop = eng::GameObject::Find("Pop");
    eng::GameObject* count = eng::GameObject::Find("Count");
    ASSERT_TRUE(pop.Get() && count);
    Frames(4);   // 0.5 s: t = 0.75 > 0.5 in frame 3, final state in frame 4
    EXPECT_FALSE(pop.Get());
    EXPECT_NE(eng::GameObject::Find("Later"), nullptr) << "shown (Find sees active objects only)";
    EXPECT_EQ(count->GetComponent<eng::Text>()->GetText(), "10 pt");
}

TEST_F(WidgetTest, AFloatingTextRisesShrinksAwayAndRemovesItself) {
    CmnFloatText& ft = CmnFloatText::Create({1, 2, 3}, "+2", {0, 1, 0, 1});
    // Taken at once, because the text destroys its own object: ft and the text pointer must not be
    // used after the last frames below.
    const eng::Handle<eng::GameObject> obj(&ft.GetGameObject());
    eng::Text* text = ft.GetText();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), "+2");
    Frames(1);   // 0.25 s of 0.9
    const eng::Vec3 p = obj->GetTransform().GetPosition();
    EXPECT_GT(p.y, 2.0f);
    EXPECT_LT(p.y, 2.0f + CmnFloatText::Rise);
    EXPECT_FLOAT_EQ(p.x, 1);
    // The scale early in its life, used as the full size that the shrinking is measured against.
    const float whole = obj->GetTransform().GetLocalScale().x;
    // The last 40 % of 0.9 s begins at 0.54 s, so at 0.75 s the text is well into shrinking but
    // still alive.
    Frames(2);   // 0.75 s: in its last 40 %
    ASSERT_TRUE(obj.Get());
    EXPECT_LT(obj->GetTransform().GetLocalScale().x, 0.8f * whole) << "shrinking away";
    // Never translucent: its outline's eight copies would show through each other.
    EXPECT_FLOAT_EQ(text->GetColor().a, 1);
    EXPECT_GT(obj->GetTransform().GetPosition().y, p.y) << "still rising";
    // The clock reads 1.0 in the fourth frame, past the life of 0.9 s, and by the fifth the object
    // must be gone.
    Frames(2);
    EXPECT_FALSE(obj.Get()) << "gone after its life";
}

TEST_F(WidgetTest, ARidingFloatingTextFollowsItsTargetAndARenewalPopsItAgain) {
    eng::GameObject& runner = eng::GameObject::Create("Runner");
    CmnFloatText& ft = CmnFloatText::CreateOn(runner, {0, 2, 0}, "+2", {1, 1, 1, 1});
    const eng::Handle<eng::GameObject> obj(&ft.GetGameObject());
    Frames(1);
    // Moved between frames, so the next frame has to pick up the new place. Only x and z are
    // compared, since the height also changes as the text rises.
    runner.GetTransform().SetPosition({4, 0, 10});
    Frames(1);
    EXPECT_FLOAT_EQ(obj->GetTransform().GetPosition().x, 4);
    EXPECT_FLOAT_EQ(obj->GetTransform().GetPosition().z, 10);
    Frames(1);   // 0.75 s: shrinking away
    ft.Renew("+2");
    EXPECT_FLOAT_EQ(ft.GetAge(), 0);
    // This is 1.25 s after creation, longer than a whole life of 0.9 s, so the object can be there
    // only if Renew set the age back.
    Frames(2);   // 0.5 s since the renewal
    ASSERT_TRUE(obj.Get()) << "a renewal starts its life over";
    // The target goes first, while the text has life left (0.75 s since the renewal after the next
    // frame). The text must cope with the lost target and still end on its own time two frames
    // later.
    eng::GameObject::Destroy(&runner);
    Frames(1);
    ASSERT_TRUE(obj.Get());
    EXPECT_FLOAT_EQ(obj->GetTransform().GetPosition().x, 4) << "its target gone, it stays where it was carried";
    Frames(2);
    EXPECT_FALSE(obj.Get());
}

} // namespace
