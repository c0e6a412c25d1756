// Sliders, and buttons and sliders bound to handlers in data files.
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/assets/AssetsModule.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

using namespace eng;
using test::UiTestWorld;

namespace {

// Answers the messages the data files bind to.
class ClickReceiver : public Component {
    ENG_COMPONENT(ClickReceiver)
public:
    // Ties the names used in data files to the handlers. The strings must match the "method"
    // entries exactly; the handlers take nothing, the entry's "arg", or the slider's new value.
    static void Describe(TypeBuilder<ClickReceiver>& t) {
        t.Message("OnClick_Button_Test", &ClickReceiver::OnClick_Button_Test)
            .Message("OnClick_Button_Arg", &ClickReceiver::OnClick_Button_Arg)
            .Message("OnValue", &ClickReceiver::OnValue);
    }
    void OnClick_Button_Test() { ++clicks; }
    void OnClick_Button_Arg(int v) { lastArg = v; }
    void OnValue(float v) {
        ++changes;
        lastValue = v;
    }
    int clicks = 0, lastArg = 0, changes = 0;
    // Outside the slider's range of 0 to 1, so it cannot be mistaken for a value that was
    // delivered.
    float lastValue = -1;
};

// A slider with a fill and a handle, built in code. The listener holds a pointer to the rig, so a
// rig must stay where it was made and not be copied.
struct SliderRig {
    UiTestWorld ui;
    GameObject* obj;
    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
    // Every value the slider announced, in order.
    std::vector<float> changes;

    SliderRig() {
        obj = &ui.AddBox("Slider", *ui.canvasObj, {0, 0}, {400, 40});   // x from 340 to 740 on screen
        obj->AddComponent<Image>();
        // Stretched over the whole slider with no margin, as is the handle area, so the anchors of
        // the fill and the handle are fractions of the full track.
        GameObject& fillArea = UiTestWorld::Add("Fill Area", *obj, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        GameObject& f = UiTestWorld::Add("Fill", fillArea, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        f.AddComponent<Image>();
        GameObject& handleArea = UiTestWorld::Add("Handle Area", *obj, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Both x anchors are equal, which makes the handle a fixed 40 units wide and centred on
        // the value's place; vertically it stretches with the track.
        GameObject& h = UiTestWorld::Add("Handle", handleArea, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
        h.AddComponent<Image>();
        slider = &obj->AddComponent<Slider>();
        fill = &RectTransform::Of(f);
        handle = &RectTransform::Of(h);
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        // Added last, so changes starts empty whatever the setup above does to the value.
        slider->AddListener([this](float v) { changes.push_back(v); });
    }
};

} // namespace

TEST(UiSlider, ValueClampsAndMovesFillAndHandle) {
    // One case: the range and options, the value that is set and the one expected back, then the
    // expected anchors. The first field is printed on failure.
    struct Row {
        const char* fault;
        float min, max;
        bool whole;
        SliderDirection dir;
        float set, value;
        // Anchors as fractions of the track. Right to left at 0.25, the fill runs from 0.75 to 1
        // and the handle stands at 0.75; 7 in a range of 0 to 10 gives 0.7. Equal ends have no
        // length to divide by, and the fraction is 0.
        Vec2 fillMin, fillMax, handleMin;
    } rows[] = {
        {"a value in range", 0, 1, false, SliderDirection::LeftToRight, 0.25f, 0.25f, {0, 0}, {0.25f, 1}, {0.25f, 0}},
        {"above the maximum clamps", 0, 1, false, SliderDirection::LeftToRight, 3, 1, {0, 0}, {1, 1}, {1, 0}},
        {"below the minimum clamps", 10, 20, false, SliderDirection::LeftToRight, 2, 10, {0, 0}, {0, 1}, {0, 0}},
        {"whole numbers round", 0, 10, true, SliderDirection::LeftToRight, 6.6f, 7, {0, 0}, {0.7f, 1}, {0.7f, 0}},
        {"right to left fills from the right", 0, 1, false, SliderDirection::RightToLeft, 0.25f, 0.25f,
         {0.75f, 0}, {1, 1}, {0.75f, 0}},
        {"bottom to top fills upwards", 0, 1, false, SliderDirection::BottomToTop, 0.4f, 0.4f, {0, 0}, {1, 0.4f},
         {0, 0.4f}},
        {"equal ends hold the value at the minimum", 5, 5, false, SliderDirection::LeftToRight, 7, 5, {0, 0},
         {0, 1}, {0, 0}},
    };
    for (const Row& r : rows) {
        // A new rig for each row, so no value or range carries over.
        SliderRig rig;
        rig.slider->SetDirection(r.dir);
        // The range and rounding are set before the value, so that SetValue applies them: 6.6
        // becomes 7, and 2 in a range of 10 to 20 becomes 10.
        rig.slider->SetRange(r.min, r.max);
        rig.slider->SetWholeNumbers(r.whole);
        rig.slider->SetValue(r.set);
        EXPECT_FLOAT_EQ(rig.slider->GetValue(), r.value) << r.fault;
        // The anchors are checked without running a layout, so the slider must write them as soon
        // as its value is set.
        EXPECT_NEAR(rig.fill->GetAnchorMin().x, r.fillMin.x, 1e-5f) << r.fault;
        EXPECT_NEAR(rig.fill->GetAnchorMin().y, r.fillMin.y, 1e-5f) << r.fault;
        EXPECT_NEAR(rig.fill->GetAnchorMax().x, r.fillMax.x, 1e-5f) << r.fault;
        EXPECT_NEAR(rig.fill->GetAnchorMax().y, r.fillMax.y, 1e-5f) << r.fault;
        EXPECT_NEAR(rig.handle->GetAnchorMin().x, r.handleMin.x, 1e-5f) << r.fault;
        EXPECT_NEAR(rig.handle->GetAnchorMin().y, r.handleMin.y, 1e-5f) << r.fault;
    }
}

TEST(UiSlider, NotifiesOnlyOnChangeAndFollowsThePointer) {
    SliderRig rig;
    rig.slider->SetValue(0.5f);
    rig.slider->SetValue(0.5f);
    rig.slider->SetValueWithoutNotify(0.1f);
    EXPECT_EQ(rig.changes, (std::vector<float>{0.5f})) << "same value or without notify: silent";

    // The fill spans the track up to the value once laid out.
    rig.slider->SetValueWithoutNotify(0.25f);
    Canvas::UpdateAll();
    Vec4 fillRect = UiTestWorld::ScreenRect(rig.fill->GetGameObject());
    EXPECT_FLOAT_EQ(fillRect.x, 340);
    // A quarter of the 400 wide track: 340 + 100.
    EXPECT_FLOAT_EQ(fillRect.z, 440);

    // Pressing at three quarters of the track sets the value; dragging follows.
    EventSystem events;
    // One pointer with id 1, held down at x = 640: (640 - 340) / 400 is 0.75.
    events.ProcessPointers({{1, {640, 960}, true}});
    EXPECT_FLOAT_EQ(rig.slider->GetValue(), 0.75f);
    // This point is beside and above or below the track. The pointer went down on the slider, so
    // it keeps steering it; the raw fraction of 1.4 clamps to 1.
    events.ProcessPointers({{1, {900, 1100}, true}});
    EXPECT_FLOAT_EQ(rig.slider->GetValue(), 1.0f) << "dragged past the end clamps";
    events.ProcessPointers({{1, {390, 1100}, true}});
    // (390 - 340) / 400.
    EXPECT_FLOAT_EQ(rig.slider->GetValue(), 0.125f);
    events.ProcessPointers({{1, {390, 1100}, false}});
    // 0.5, 0.75, 1 and 0.125. The two silent calls and the release at an unchanged place add
    // nothing.
    EXPECT_EQ(rig.changes.size(), 4u);

    rig.slider->SetInteractable(false);
    // A fresh press, since the pointer was released above. On a slider that took input it would
    // give 0.9.
    events.ProcessPointers({{1, {700, 960}, true}});
    EXPECT_FLOAT_EQ(rig.slider->GetValue(), 0.125f) << "not interactable";
}

TEST(UiBinding, DataFileBindsClicksAndChangesToNamedHandlers) {
    World world;
    Screen::Set(1080, 1920);
    // Needed here and not in the other binding tests because the button's image names a sprite.
    InitAssets();
    // The types are registered before the scene is built, as the data names its components by
    // type.
    RegisterComponent<ClickReceiver>();
    RegisterUiComponents();
    // The button covers x 390 to 690 and y 910 to 1010 on screen, and the slider lies 300 units
    // away from it, clear of the press below. The slider refers to its fill by a path to an object
    // that the data lists after it.
    const char* text = R"({"objects": [
      {"name": "Hud", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}, {"type": "ClickReceiver"}],
       "children": [
        {"name": "Button_Test", "components": [
          {"type": "RectTransform", "m_SizeDelta": [300, 100]},
          {"type": "Image", "m_Sprite": "UI/Builtin/RoundedRect", "m_Type": 1},
          {"type": "Button", "m_OnClick": [{"target": "Hud", "method": "OnClick_Button_Test"},
                                           {"target": "Hud", "method": "OnClick_Button_Arg", "arg": 42}]}]},
        {"name": "Volume", "components": [
          {"type": "RectTransform", "m_AnchoredPosition": [0, -300, 0], "m_SizeDelta": [400, 40]},
          {"type": "Image"},
          {"type": "Slider", "m_Value": 0.2, "m_FillRect": "Hud/Volume/Fill",
           "m_OnValueChanged": [{"target": "Hud", "method": "OnValue"}]}],
         "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}
       ]}]})";
    Json doc;
    std::vector<std::string> problems;
    ASSERT_TRUE(SceneLoader::Parse(text, "hud.json", doc, problems));
    SceneLoader::Roots roots;
    SceneLoader::BuildScene(doc, "hud.json", roots, problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    // The built objects join the scene here, before the lookups by path below.
    SceneLoader::Attach(*world.GetActiveScene(), roots);
    // No layout is run by hand in this test, so this frame has to place the button before the
    // pointer can hit it.
    world.Frame(1.0 / 60);

    ClickReceiver* receiver = GameObject::Find("Hud")->GetComponent<ClickReceiver>();
    Slider* slider = GameObject::Find("Hud/Volume")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(RectTransform::Of(*GameObject::Find("Hud/Volume/Fill")).GetAnchorMax().x, 0.2f)
        << "the loaded value shows at once";

    EventSystem events;
    events.ProcessPointers({{1, {540, 960}, true}});
    // Press and release on the same spot make one click, which runs both entries of m_OnClick.
    events.ProcessPointers({{1, {540, 960}, false}});
    EXPECT_EQ(receiver->clicks, 1);
    EXPECT_EQ(receiver->lastArg, 42);

    slider->SetValue(0.6f);
    // A count of 1 also shows that loading the value 0.2 sent no message.
    EXPECT_EQ(receiver->changes, 1);
    EXPECT_FLOAT_EQ(receiver->lastValue, 0.6f) << "the new value is passed";

    // A copy's calls go to the copy's own receiver.
    GameObject& copy = GameObject::Instantiate(*GameObject::Find("Hud"));
    // The search starts at the copy, because a lookup by path from the top could also find the
    // original's button.
    copy.GetTransform().Find("Button_Test")->GetGameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(copy.GetComponent<ClickReceiver>()->clicks, 1);
    // The original already stood at 1 from the pointer click, so it would be 2 if the copy's
    // button still called it.
    EXPECT_EQ(receiver->clicks, 1);
}

TEST(UiBinding, ASceneLoadNamesEveryCallThatNothingAnswers) {
    World world;
    RegisterUiComponents();
    RegisterComponent<ClickReceiver>();
    // Hud answers OnClick_Button_Test and OnValue; Panel (inactive) answers nothing.
    const char* text = R"({"objects": [{"name": "Hud", "components": [{"type": "ClickReceiver"}], "children": [
      {"name": "Ok", "components": [{"type": "Button", "m_OnClick": [{"target": "Hud", "method": "OnClick_Button_Test"}]}]},
      {"name": "Typo", "components": [{"type": "Button", "m_OnClick": [{"target": "Hud", "method": "OnClick_Buton_Test"}]}]},
      {"name": "Panel", "active": false, "children": [
        {"name": "Elsewhere", "components": [{"type": "Button", "m_OnClick": [
          {"target": "Hud", "method": "OnClick_Button_Test"}, {"target": "Hud/Panel", "method": "OnClick_Button_Test"}]}]},
        {"name": "Gone", "components": [{"type": "Button", "m_OnClick": [{"target": "Nowhere", "method": "OnClose"}]}]},
        {"name": "Volume", "components": [{"type": "Slider", "m_OnValueChanged": [{"target": "Hud", "method": "OnVolume"}]}]}
      ]}]}]})";
    Json doc;
    std::vector<std::string> problems;
    ASSERT_TRUE(SceneLoader::Parse(text, "calls.json", doc, problems));
    SceneLoader::Roots roots;
    // The problem list is not checked here, since the missing target "Nowhere" is reported there
    // as well.
    SceneLoader::BuildScene(doc, "calls.json", roots, problems);
    Scene& scene = *world.GetActiveScene();
    SceneLoader::Attach(scene, roots);

    // Started after the build, so it holds only what the check logs.
    LogCapture log;
    // Six calls are bound. Ok's call and the first of Elsewhere's two are answered, which leaves
    // four. Those under the inactive Panel count too.
    EXPECT_EQ(CheckUiCalls(scene), 4) << log.Text();
    const std::string at = "scene \"" + scene.GetName() + "\": ";
    for (const std::string& said : {
             at + "button \"Hud/Typo\" calls \"OnClick_Buton_Test\", which nothing on \"Hud\" answers",
             at + "button \"Hud/Panel/Elsewhere\" calls \"OnClick_Button_Test\", which nothing on \"Hud/Panel\" answers",
             at + "button \"Hud/Panel/Gone\" calls \"OnClose\" on a target object that is missing",
             at + "slider \"Hud/Panel/Volume\" calls \"OnVolume\", which nothing on \"Hud\" answers",
         })
        EXPECT_TRUE(log.Contains(said)) << said << "\n" << log.Text();
    EXPECT_FALSE(log.Contains("Hud/Ok")) << "a call that is answered is not named";
}

TEST(UiBinding, BadCallsAreReportedWithTheirPlace) {
    World world;
    RegisterUiComponents();
    // Five entries, each broken in its own way: no method, no target, a target that does not
    // exist, an unknown key, and a number in place of an object.
    const char* text = R"({"objects": [{"name": "Hud", "children": [{"name": "B", "components": [
      {"type": "Button", "m_OnClick": [{"target": "Hud"}, {"method": "Z"}, {"target": "Nowhere", "method": "X"},
                                       {"target": "Hud", "method": "Y", "colour": 1}, 7]}]}]}]})";
    Json doc;
    std::vector<std::string> problems;
    // The text is valid JSON, so parsing succeeds; the entries are judged when the scene is built.
    ASSERT_TRUE(SceneLoader::Parse(text, "bad.json", doc, problems));
    SceneLoader::Roots roots;
    SceneLoader::BuildScene(doc, "bad.json", roots, problems);
    // The phrase and the file name must stand in the same problem, so that a report can be traced
    // to its file.
    auto has = [&](const char* s) {
        for (const auto& p : problems)
            if (p.find(s) != std::string::npos && p.find("bad.json") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("names no \"method\""));
    EXPECT_TRUE(has("names no \"target\""));
    EXPECT_TRUE(has("Nowhere"));
    EXPECT_TRUE(has("unknown key \"colour\""));
    EXPECT_TRUE(has("expected {\"target\", \"method\"}"));
    // The scene is attached despite its problems: a bad call entry does not stop its button from
    // being built.
    SceneLoader::Attach(*world.GetActiveScene(), roots);

    // Clicking still works and only warns for the broken entries.
    LogCapture log;
    GameObject::Find("Hud/B")->GetComponent<Button>()->Click();
    EXPECT_TRUE(log.Contains("target object is missing"));
}
