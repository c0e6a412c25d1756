// Touch phases from synthetic SDL events, frame by frame: events pushed into
// SDL's queue are pumped by the platform at the start of each world frame,
// exactly as a window's events are.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"

using namespace eng;

namespace {

// One synthetic event: a finger (id >= 0) at normalised window coordinates
// (origin top left, as SDL reports them), or the mouse (id -1) in window points.
struct Ev {
    enum Kind { Down, Move, Up, Focus } kind;
    int finger;
    float x = 0.5f, y = 0.5f;
};

void Push(const Ev& e) {
    SDL_Event s{};
    if (e.kind == Ev::Focus) {
        s.type = SDL_WINDOWEVENT;
        s.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    } else if (e.finger >= 0) {
        s.type = e.kind == Ev::Down ? SDL_FINGERDOWN : e.kind == Ev::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
        s.tfinger.touchId = 1;
        s.tfinger.fingerId = e.finger;
        s.tfinger.x = e.x;
        s.tfinger.y = e.y;
    } else if (e.kind == Ev::Move) {
        s.type = SDL_MOUSEMOTION;
        s.motion.x = int(e.x);
        s.motion.y = int(e.y);
    } else {
        s.type = e.kind == Ev::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        s.button.button = SDL_BUTTON_LEFT;
        s.button.x = int(e.x);
        s.button.y = int(e.y);
    }
    ASSERT_EQ(SDL_PushEvent(&s), 1) << SDL_GetError();
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformOptions o;
        o.headless = o.noRender = true;
        o.width = 1000;
        o.height = 2000;
        m_World.AddSystem(Platform::Create(o));
    }
    World m_World;
};

// Phases of every touch, in order, after each frame.
using Frames = std::vector<std::vector<Ev>>;
using Phases = std::vector<std::vector<TouchPhase>>;

TEST_F(InputTest, TouchPhasesFrameByFrame) {
    using P = TouchPhase;
    struct Row {
        const char* name;
        Frames frames;
        Phases expected;
    };
    const Row rows[] = {
        {"down, hold, move, hold, up, gone",
         {{{Ev::Down, 0}}, {}, {{Ev::Move, 0, 0.6f, 0.5f}}, {}, {{Ev::Up, 0, 0.6f, 0.5f}}, {}},
         {{P::Began}, {P::Stationary}, {P::Moved}, {P::Stationary}, {P::Ended}, {}}},
        {"a tap inside one frame still begins, then ends next frame",
         {{{Ev::Down, 0}, {Ev::Up, 0}}, {}, {}},
         {{P::Began}, {P::Ended}, {}}},
        {"a second finger joins and leaves; order is by beginning",
         {{{Ev::Down, 3}}, {{Ev::Down, 1}}, {{Ev::Up, 3}}, {}},
         {{P::Began}, {P::Stationary, P::Began}, {P::Ended, P::Stationary}, {P::Stationary}}},
        {"losing focus cancels every touch",
         {{{Ev::Down, 0}, {Ev::Down, 1}}, {{Ev::Focus, 0}}, {}},
         {{P::Began, P::Began}, {P::Canceled, P::Canceled}, {}}},
        {"motion of an unknown finger is ignored", {{{Ev::Move, 9}}, {{Ev::Up, 9}}}, {{}, {}}},
        {"the left mouse button is one more finger",
         {{{Ev::Down, -1, 100, 100}}, {{Ev::Move, -1, 120, 100}}, {{Ev::Up, -1, 120, 100}}, {}},
         {{P::Began}, {P::Moved}, {P::Ended}, {}}},
        {"moving the mouse with no button pressed is no touch", {{{Ev::Move, -1, 50, 50}}}, {{}}},
    };
    for (const Row& r : rows) {
        Input::Reset();
        ASSERT_EQ(r.frames.size(), r.expected.size()) << r.name;
        for (std::size_t f = 0; f < r.frames.size(); ++f) {
            for (const Ev& e : r.frames[f]) Push(e);
            m_World.Frame(1.0 / 60);
            std::vector<TouchPhase> got;
            for (int i = 0; i < Input::TouchCount(); ++i) got.push_back(Input::GetTouch(i).phase);
            EXPECT_EQ(got, r.expected[f]) << r.name << ", frame " << f + 1;
        }
    }
}

TEST_F(InputTest, PositionsAreFramePixelsFromTheBottomLeft) {
    Input::Reset();
    Push({Ev::Down, 0, 0.25f, 0.1f});   // near the top of the window
    m_World.Frame(1.0 / 60);
    ASSERT_EQ(Input::TouchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_NEAR(t.position.x, 250, 0.5f);
    EXPECT_NEAR(t.position.y, 1800, 0.5f);
    EXPECT_EQ(t.fingerId, 0);
    Push({Ev::Move, 0, 0.3f, 0.2f});
    m_World.Frame(1.0 / 60);
    t = Input::GetTouch(0);
    EXPECT_NEAR(t.deltaPosition.x, 50, 0.5f);
    EXPECT_NEAR(t.deltaPosition.y, -200, 0.5f);
    EXPECT_EQ(Screen::Width(), 1000);
    EXPECT_EQ(Screen::Height(), 2000);
}

TEST_F(InputTest, KeysAndMouseButtonsReportDownHeldAndUp) {
    Input::Reset();
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&k);
    Push({Ev::Down, -1, 10, 10});
    m_World.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
    m_World.Frame(1.0 / 60);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "down only in the first frame";
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetMouseButton(MouseButton::Left));
    k.type = SDL_KEYUP;
    SDL_PushEvent(&k);
    Push({Ev::Up, -1, 10, 10});
    m_World.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
    // A key held down repeats in SDL; a repeat is not a new press.
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_F3;
    SDL_PushEvent(&k);
    m_World.Frame(1.0 / 60);
    k.key.repeat = 1;
    SDL_PushEvent(&k);
    m_World.Frame(1.0 / 60);
    EXPECT_FALSE(Input::GetKeyDown(Key::F3));
    EXPECT_TRUE(Input::GetKey(Key::F3));
}

TEST_F(InputTest, ATapBetweenTwoFramesStillReadsAsDownThenUp) {
    // A slow frame (software GL in a window) can take longer than a quick
    // tap: the press must not be lost because the key is already up again.
    Input::Reset();
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&k);
    k.type = SDL_KEYUP;
    SDL_PushEvent(&k);
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&m);
    m.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&m);
    m_World.Frame(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "not held at the end of the frame";
    EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Right));
    m_World.Frame(1.0 / 60);
    EXPECT_FALSE(Input::GetKeyDown(Key::Space)) << "one frame only";
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetMouseButtonDown(MouseButton::Right));
}

// A 1080x2340 frame shown letterboxed in a 1000x1000 window: 461.5 points
// wide, centred, so points map to frame pixels through that rectangle.
TEST(InputMapping, WindowPointsMapThroughTheLetterboxToFramePixels) {
    InputMapping m;
    m.windowW = 1000, m.windowH = 1000;
    m.viewX = 269.25f, m.viewY = 0, m.viewW = 461.5f, m.viewH = 1000;
    m.frameW = 1080, m.frameH = 2340;
    struct Row {
        float px, py;   // window points, origin top left
        float fx, fy;   // frame pixels, origin bottom left
    };
    const Row rows[] = {
        {269.25f, 0, 0, 2340},        // top left of the frame
        {730.75f, 1000, 1080, 0},     // bottom right
        {500, 500, 540, 1170},        // centre
        {0, 500, -630.2f, 1170},      // in the left bar: outside the frame, not clamped
    };
    for (const Row& r : rows) {
        Vec2 f = m.ToFrame(r.px, r.py);
        EXPECT_NEAR(f.x, r.fx, 0.5f) << r.px << "," << r.py;
        EXPECT_NEAR(f.y, r.fy, 0.5f) << r.px << "," << r.py;
    }
}

TEST_F(InputTest, TouchOutOfRangeWarnsAndGivesADefault) {
    Input::Reset();
    m_World.Frame(1.0 / 60);
    LogCapture log;
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(log.Warnings(), 1);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.position, Vec2{});
}

} // namespace
