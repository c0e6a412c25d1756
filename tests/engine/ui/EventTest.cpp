// Raycasting pointers against graphics and the pointer events that follow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/TapShield.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Text.h"

using namespace eng;
using test::UiTestWorld;

namespace {

// Records every pointer event its object receives as "<label>.<event>".
class EventProbe : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerClickHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
    ENG_COMPONENT(EventProbe)
public:
    std::string label;
    // Not owned. It must be set before the first event arrives, because the handlers use it
    // without a check.
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(const PointerEventData&) override { log->push_back(label + ".down"); }
    void OnPointerUp(const PointerEventData&) override { log->push_back(label + ".up"); }
    void OnPointerClick(const PointerEventData&) override { log->push_back(label + ".click"); }
    void OnPointerEnter(const PointerEventData&) override { log->push_back(label + ".enter"); }
    void OnPointerExit(const PointerEventData&) override { log->push_back(label + ".exit"); }
};

// Screen-centre coordinates: the canvas is 1080x1920 with its centre at (540, 960).
Vec2 At(float x, float y) { return {540 + x, 960 + y}; }

// A miss becomes a name of its own, so rows that expect no hit compare as strings like the others.
const char* NameOf(Graphic* g) { return g ? g->GetGameObject().GetName().c_str() : "(none)"; }

} // namespace

TEST(UiRaycast, PicksTheTopMostRaycastTarget) {
    UiTestWorld ui;
    // Created first but sorted above the main canvas.
    GameObject& popupCanvas = GameObject::Create("PopupCanvas");
    Canvas& popup = popupCanvas.AddComponent<Canvas>();
    popup.SetSortingOrder(1);
    // Covers the same square as Under on the main canvas, so the two compete for the point (0,
    // 500) and only the sorting order decides.
    UiTestWorld::Add("Popup", popupCanvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 500}, {200, 200})
        .AddComponent<Image>();

    // Anchors from (0, 0) to (1, 1) with no extra size stretch this over the whole canvas, so it
    // catches each on-screen point that nothing above it takes.
    ui.Add("Back", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).AddComponent<Image>();
    GameObject& panel = ui.AddBox("Panel", *ui.canvasObj, {0, 0}, {400, 400});
    panel.AddComponent<Image>();
    // Lies over the middle of Panel and is drawn above it. The point (0, 0) is inside both, and
    // must reach Panel because the label is not a target.
    ui.AddBox("Label", panel, {0, 0}, {200, 100}).AddComponent<Text>().SetRaycastTarget(false);
    // Spans 50 to 150 on both axes. The point (140, 0) is therefore inside Panel, which reaches
    // 200, but below Icon.
    ui.AddBox("Icon", panel, {100, 100}, {100, 100}).AddComponent<Image>();
    ui.AddBox("Under", *ui.canvasObj, {0, 500}, {200, 200}).AddComponent<Image>();
    GameObject& hidden = ui.AddBox("Hidden", *ui.canvasObj, {0, -600}, {200, 200});
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    ui.AddBox("Off", *ui.canvasObj, {-400, 0}, {100, 100}).AddComponent<Image>().SetEnabled(false);

    struct Row {
        Vec2 point;
        const char* expect;
        const char* fault;
    } rows[] = {
        {At(0, 0), "Panel", "a graphic that is not a raycast target lets the pointer through"},
        {At(100, 100), "Icon", "a later sibling is drawn above"},
        {At(140, 0), "Panel", "a child's rect is its own, not its parent's"},
        {At(-500, -900), "Back", "the full-screen back catches the rest"},
        {At(0, 500), "Popup", "a higher sorting order wins over creation order"},
        {At(0, -600), "Back", "inactive objects are skipped"},
        {At(-400, 0), "Back", "disabled graphics are skipped"},
        {{-5, -5}, "(none)", "off the screen"},
    };
    for (const Row& r : rows) EXPECT_STREQ(NameOf(EventSystem::Raycast(r.point)), r.expect) << r.fault;

    std::vector<Graphic*> all = EventSystem::RaycastAll(At(100, 100));
    // The list runs from the top down: Icon, its parent Panel, then Back. Label's rect ends at y =
    // 50 and does not contain this point.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_STREQ(NameOf(all[0]), "Icon");
    EXPECT_STREQ(NameOf(all[2]), "Back");

    // With the pop-up's canvas out, the graphic it covered answers at the same point.
    popup.SetEnabled(false);
    EXPECT_STREQ(NameOf(EventSystem::Raycast(At(0, 500))), "Under") << "a disabled canvas is out of raycasts";
}

TEST(UiPointer, ClickFiresOnlyWhenReleasedOverThePressedObject) {
    struct Step {
        Vec2 pos;
        bool pressed;
    };
    // The button spans 150 to each side and 60 up and down, and the other one is the same size
    // around y = -300. The point out is therefore clear of both.
    const Vec2 in = At(0, 0), out = At(400, 400), other = At(0, -300), label = At(40, 0);
    struct Row {
        const char* name;
        std::vector<Step> steps;
        bool interactable;
        int clicks, otherClicks;
    } rows[] = {
        {"tap", {{in, true}, {in, false}}, true, 1, 0},
        {"released outside", {{in, true}, {out, true}, {out, false}}, true, 0, 0},
        {"pressed outside, released inside", {{out, true}, {in, true}, {in, false}}, true, 0, 0},
        {"dragged off and back", {{in, true}, {out, true}, {in, true}, {in, false}}, true, 1, 0},
        {"pressed on one button, released on another", {{in, true}, {other, true}, {other, false}}, true, 0, 0},
        {"not interactable", {{in, true}, {in, false}}, false, 0, 0},
        {"the label inside the button takes the tap for it", {{label, true}, {label, false}}, true, 1, 0},
    };
    // Each row builds its own world and event system, so no press or hover carries over from the
    // row before.
    for (const Row& r : rows) {
        UiTestWorld ui;
        GameObject& b = ui.AddBox("Button", *ui.canvasObj, {0, 0}, {300, 120});
        b.AddComponent<Image>();
        Button& button = b.AddComponent<Button>();
        button.SetInteractable(r.interactable);
        // Spans x from -10 to 90 inside the button, so the point label at x = 40 lands on the
        // text. The click has to find its way up to the Button on the parent.
        ui.AddBox("Text", b, {40, 0}, {100, 60}).AddComponent<Text>().SetText("OK");
        GameObject& o = ui.AddBox("Other", *ui.canvasObj, {0, -300}, {300, 120});
        o.AddComponent<Image>();
        Button& otherButton = o.AddComponent<Button>();
        int clicks = 0, otherClicks = 0;
        std::string heard;   // the process-wide listener first, then the button's own
        button.AddListener([&] { ++clicks; heard += "own "; });
        otherButton.AddListener([&] { ++otherClicks; });
        // This listener is shared by all buttons and is called before the button's own, so one tap
        // leaves "any own ". A click on the other button would add "other " and fail the
        // comparison.
        Button::SetAnyClickListener([&](Button& which) { heard += &which == &button ? "any " : "other "; });

        EventSystem events;
        // The steps share pointer id 1, which makes them one gesture: what was under the first
        // press decides what a later release can click.
        for (const Step& s : r.steps) events.ProcessPointers({{1, s.pos, s.pressed}});
        // Taken off before the row ends, because it holds references to this row's button and
        // string and would outlive them.
        Button::SetAnyClickListener({});
        EXPECT_EQ(clicks, r.clicks) << r.name;
        EXPECT_EQ(otherClicks, r.otherClicks) << r.name;
        // A button that is not interactable must keep the shared listener silent too, not only its
        // own.
        EXPECT_EQ(heard, r.clicks ? "any own " : "") << r.name;
    }
}

TEST(UiPointer, EventsArriveInOrderAndFollowTheFinger) {
    UiTestWorld ui;
    std::vector<std::string> log;
    GameObject& b = ui.AddBox("B", *ui.canvasObj, {0, 0}, {300, 120});
    b.AddComponent<Image>();
    EventProbe& probe = b.AddComponent<EventProbe>();
    probe.label = "b";
    probe.log = &log;
    EventSystem events;

    // A tap.
    events.ProcessPointers({{1, At(0, 0), true}});
    events.ProcessPointers({{1, At(0, 0), false}});
    // An empty list says that no pointer is left, so the hover over B has to have ended by now.
    events.ProcessPointers({});
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter", "b.down", "b.up", "b.click", "b.exit"}));

    // Dragged off, back on, and lifted between frames (the touch just disappears).
    log.clear();
    events.ProcessPointers({{2, At(0, 0), true}});
    events.ProcessPointers({{2, At(0, 400), true}});
    events.ProcessPointers({{2, At(10, 0), true}});
    // Finger 2 vanishes without a step that says released. It counts as lifted where it was last
    // seen, at (10, 0) on B, so the click still comes, after the up and before the exit.
    events.ProcessPointers({});
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter", "b.down", "b.exit", "b.enter", "b.up", "b.click", "b.exit"}));

    // A cancelled touch ends without a click.
    log.clear();
    events.ProcessPointers({{3, At(0, 0), true}});
    // The fourth value marks the touch as cancelled. The handler still gets its up and exit, so a
    // pressed state can be undone, but no click follows even though the finger was over B.
    events.ProcessPointers({{3, At(0, 0), false, true}});
    EXPECT_EQ(log, (std::vector<std::string>{"b.enter", "b.down", "b.up", "b.exit"}));
}

TEST(UiPointer, ButtonLooksPressedOnlyWhileHeldOverIt) {
    UiTestWorld ui;
    GameObject& b = ui.AddBox("B", *ui.canvasObj, {0, 0}, {300, 120});
    Image& img = b.AddComponent<Image>();
    Button& button = b.AddComponent<Button>();
    ui.world.Frame(1.0 / 60);
    const Color pressed = Color::Bytes(200, 200, 200);
    const int Mouse = -1;   // the platform's id for the mouse's finger
    EventSystem events;

    events.ProcessPointers({{Mouse, At(0, 0), true}});
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(img.GetTint(), pressed);
    events.ProcessPointers({{Mouse, At(0, 400), true}});
    EXPECT_FALSE(button.IsPressed()) << "dragged off";
    EXPECT_EQ(img.GetTint(), Color::White());
    // The finger was not lifted while it was away, so coming back over the button shows it pressed
    // again without a new press.
    events.ProcessPointers({{Mouse, At(0, 0), true}});
    EXPECT_TRUE(button.IsPressed()) << "back on";
    events.ProcessPointers({{Mouse, At(0, 0), false}});
    EXPECT_FALSE(button.IsPressed());
    EXPECT_EQ(img.GetTint(), Color::White());

    button.SetInteractable(false);
    // The look changes as soon as the button is made not interactable, without a pointer event:
    // the pressed grey at about half opacity.
    EXPECT_EQ(img.GetTint(), Color::Bytes(200, 200, 200, 128));
    events.ProcessPointers({{Mouse, At(0, 0), true}});
    EXPECT_FALSE(button.IsPressed());
}

// A pop-up over a button, hidden under the player's finger (a pop-up that
// closes itself): the tap aimed at it lands nowhere for its shield's grace
// time, then what lay beneath answers again.
TEST(UiPointer, ATapAimedAtAPopUpThatJustWentDoesNotLandBeneath) {
    // The pop-up reaches 200 up and down from the centre, so ok lies under it while beside, at
    // -400, is outside its rect but still on the screen.
    const Vec2 ok = At(0, 0), beside = At(0, -400);
    struct Row {
        const char* name;
        // In such a row the press lands on the pop-up's OK button and only the release comes after
        // it went; in the others both come afterwards.
        bool heldAsItGoes;   // the finger was down on its button when it went
        bool coverScreen;
        bool seen;   // shown for a frame before it went (else hidden in the frame it was shown)
        Vec2 tap;
        double after;   // seconds from its going to the tap
        int beneath, besideClicks;
    } rows[] = {
        {"the touch that was on it as it went", true, false, true, ok, 0, 0, 0},
        {"a tap just after it went", false, false, true, ok, 0.1, 0, 0},
        {"a tap after the grace time", false, false, true, ok, 0.5, 1, 0},
        {"a tap just after it went, outside the rect it covered", false, false, true, beside, 0.1, 0, 1},
        {"a tap just after, anywhere, when it covered the screen", false, true, true, beside, 0.1, 0, 0},
        {"hidden in the frame it was shown (a screen's set-up): nobody aimed at it", false, true, false, ok, 0.1, 1, 0},
    };
    for (const Row& r : rows) {
        UiTestWorld ui;
        UiSystem& system = ui.world.AddSystem(std::make_unique<UiSystem>());
        EventSystem& events = system.Events();
        int beneath = 0, besideClicks = 0, okClicks = 0;
        GameObject& under = ui.AddBox("Beneath", *ui.canvasObj, {0, 0}, {300, 120});
        under.AddComponent<Image>();
        under.AddComponent<Button>().AddListener([&] { ++beneath; });
        GameObject& side = ui.AddBox("Beside", *ui.canvasObj, {0, -400}, {300, 120});
        side.AddComponent<Image>();
        side.AddComponent<Button>().AddListener([&] { ++besideClicks; });
        // Made after the two buttons, so it is drawn above them and takes the pointer over Beneath
        // for as long as it is shown.
        GameObject& popUp = ui.AddBox("PopUp", *ui.canvasObj, {0, 0}, {600, 400});
        popUp.AddComponent<Image>();
        // When set, the grace time holds for the whole screen; otherwise it holds only for the
        // rect the pop-up covered. The two rows that tap beside after 0.1 seconds differ in
        // nothing else.
        popUp.AddComponent<TapShield>().m_CoverScreen = r.coverScreen;
        GameObject& button = ui.AddBox("OK", popUp, {0, 0}, {300, 120});
        button.AddComponent<Image>();
        button.AddComponent<Button>().AddListener([&] { ++okClicks; });
        if (!r.seen) popUp.SetActive(false);   // hidden in the frame it was made
        ui.world.Frame(1.0 / 60);
        Canvas::UpdateAll();
        if (!r.seen) popUp.SetActive(true);   // shown now, and hidden below within the same frame

        if (r.heldAsItGoes) events.ProcessPointers({{1, ok, true}});
        popUp.SetActive(false);
        // Runs whole frames until the wanted time has passed: 6 for 0.1 seconds, 30 for 0.5 and
        // none for 0. The small margin keeps a rounding error in the summed t from adding one more
        // frame.
        for (double t = 0; t + 1e-9 < r.after; t += 1.0 / 60) ui.world.Frame(1.0 / 60);
        if (!r.heldAsItGoes) events.ProcessPointers({{1, r.tap, true}});
        // In the held row this ends the press made before the pop-up went; it must click neither
        // the vanished OK button nor the one now beneath the finger.
        events.ProcessPointers({{1, r.tap, false}});
        EXPECT_EQ(beneath, r.beneath) << r.name;
        EXPECT_EQ(besideClicks, r.besideClicks) << r.name;
        // OK must stay silent in each row, as the pop-up is gone before the finger is lifted.
        EXPECT_EQ(okClicks, 0) << r.name;
    }
}
