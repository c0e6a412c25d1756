/*
 * Gathers finger, mouse, key and script events into one static State and turns them into a
 * per-frame view for the getters. The order matters: BeginFrame ages the touch records,
 * HandleEvent and HandleScripted then change the live fields, and EndFrame works out each touch's
 * phase and copies the live fields to their frozen counterparts. Touches, buttons and keys are
 * read from the frozen copies, while the mouse position comes straight from the live field. A
 * touch passes through the same Down, Move and Up helpers whether it comes from a finger, the left
 * mouse button or a script.
 */
#include "engine/platform/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

#include "engine/core/Log.h"

namespace eng {
namespace {

// The left mouse button's touch; SDL finger ids are never negative.
constexpr std::int64_t MouseFingerId = -1;
// The finger of a touch script.
constexpr std::int64_t ScriptFingerId = -2;

struct TouchRec {
    std::int64_t id = 0;
    Vec2 pos, prevPos;
    bool beganThisFrame = false;
    bool upThisFrame = false;
    bool endNextFrame = false;   // went down and up within one frame: Began now, Ended next
    bool canceled = false;
    bool reportedEnd = false;    // Ended or Canceled was shown; drop at the next frame
};

struct State {
    std::vector<TouchRec> touches;
    std::vector<Touch> frame;
    std::array<bool, 3> mouse{}, mousePrev{}, mouseFrame{}, mousePrevFrame{};
    Vec2 mousePos;
    std::array<bool, std::size_t(Key::Count)> keys{}, keysFrame{}, keysPrevFrame{};
    // Presses and releases since the last EndFrame, and as frozen by it: a
    // tap that goes down and up between two frames still reads as down (and
    // up) for one frame.
    std::array<bool, 3> mousePressed{}, mouseReleased{}, mousePressedFrame{}, mouseReleasedFrame{};
    std::array<bool, std::size_t(Key::Count)> keysPressed{}, keysReleased{}, keysPressedFrame{}, keysReleasedFrame{};
};
// The state is built on first use and lives until exit. Reset assigns over it, so the object
// itself stays in place.
State& S() {
    static State s;
    return s;
}

// The range cases rely on letters, digits and F1 to F12 being consecutive both in SDL's key codes
// and in Key: SDLK_c is SDLK_a + 2, so it gives Key::A + 2, which is Key::C. Reordering those runs
// in the enum would break the mapping.
Key MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_AC_BACK: return Key::Escape;   // Android's back button
    case SDLK_RETURN: return Key::Return;
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    default: return Key::None;
    }
}

// Finds only a touch that is still down. A finished record may wait in the list for its report
// while the same id goes down again, and it must not take the new touch's moves. The pointer goes
// into a vector, so a later Down can invalidate it.
TouchRec* FindTouch(std::int64_t id) {
    for (TouchRec& t : S().touches)
        if (t.id == id && !t.upThisFrame && !t.canceled && !t.endNextFrame) return &t;
    return nullptr;
}

void Down(std::int64_t id, Vec2 p) {
    TouchRec t;
    t.id = id;
    t.pos = t.prevPos = p;
    t.beganThisFrame = true;
    S().touches.push_back(t);
}

void Move(std::int64_t id, Vec2 p) {
    if (TouchRec* t = FindTouch(id)) t->pos = p;
}

// An id with no live touch is ignored, which covers a release that arrives after a cancel.
void Up(std::int64_t id, Vec2 p) {
    TouchRec* t = FindTouch(id);
    if (!t) return;
    t->pos = p;
    // A frame shows one phase per touch, so a tap is spread over two. Down and up in frame 10
    // reads as Began in 10; BeginFrame of 11 turns endNextFrame into upThisFrame, 11 shows Ended,
    // and the record is erased at the start of 12.
    if (t->beganThisFrame) t->endNextFrame = true;
    else t->upThisFrame = true;
}

// The indices follow the order of MouseButton, because the getters index the same arrays with the
// enum's value.
int ButtonIndex(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}
} // namespace

void Input::BeginFrame() {
    State& s = S();
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(), [](const TouchRec& t) { return t.reportedEnd; }),
                    s.touches.end());
    for (TouchRec& t : s.touches) {
        // Taken before the frame's events, so that the delta in EndFrame covers all of the frame's
        // moves together.
        t.prevPos = t.pos;
        t.beganThisFrame = false;
        if (t.endNextFrame) {
            t.endNextFrame = false;
            t.upThisFrame = true;
        }
    }
}

void Input::HandleEvent(const SDL_Event& e, const InputMapping& map) {
    State& s = S();
    switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // points first, the unit ToFrame expects.
        Vec2 p = map.ToFrame(e.tfinger.x * map.windowW, e.tfinger.y * map.windowH);
        std::int64_t id = std::int64_t(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) Down(id, p);
        else if (e.type == SDL_FINGERMOTION) Move(id, p);
        else Up(id, p);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;   // SDL's copy of a finger
        int b = ButtonIndex(e.button.button);
        if (b < 0) break;
        Vec2 p = map.ToFrame(float(e.button.x), float(e.button.y));
        s.mousePos = p;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // An edge is noted only when the held state really changes, so a second down without an up
        // between them adds no press.
        if (down && !s.mouse[std::size_t(b)]) s.mousePressed[std::size_t(b)] = true;
        if (!down && s.mouse[std::size_t(b)]) s.mouseReleased[std::size_t(b)] = true;
        s.mouse[std::size_t(b)] = down;
        if (b == 0) {
            if (down) {
                // Keeps the mouse to one live touch; with two under the same id, FindTouch would
                // reach only the first.
                if (!FindTouch(MouseFingerId)) Down(MouseFingerId, p);
            } else {
                Up(MouseFingerId, p);
            }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        s.mousePos = map.ToFrame(float(e.motion.x), float(e.motion.y));
        // With the left button up there is no live mouse touch, so hovering changes only mousePos.
        Move(MouseFingerId, s.mousePos);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        Key k = MapKey(e.key.keysym.sym);
        if (k == Key::None) break;
        const bool down = e.type == SDL_KEYDOWN;
        std::size_t i = std::size_t(k);
        if (down && !s.keys[i]) s.keysPressed[i] = true;
        if (!down && s.keys[i]) s.keysReleased[i] = true;
        s.keys[i] = down;
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAllTouches();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        CancelAllTouches();
        break;
    default:
        break;
    }
}

void Input::HandleScripted(ScriptPhase phase, Vec2 p) {
    switch (phase) {
    case ScriptPhase::Down:
        if (!FindTouch(ScriptFingerId)) Down(ScriptFingerId, p);
        break;
    case ScriptPhase::Move: Move(ScriptFingerId, p); break;
    case ScriptPhase::Up: Up(ScriptFingerId, p); break;
    }
}

// Records are marked rather than erased, so that EndFrame can still report them. A touch already
// ending this frame keeps its Ended phase.
void Input::CancelAllTouches() {
    for (TouchRec& t : S().touches)
        if (!t.upThisFrame) t.canceled = true;
    // Without this, a release that never arrives would leave the button held, and the next press
    // would not count as an edge.
    S().mouse[0] = false;
}

void Input::EndFrame() {
    State& s = S();
    s.frame.clear();
    for (TouchRec& t : s.touches) {
        Touch out;
        out.fingerId = t.id;
        out.position = t.pos;
        out.deltaPosition = t.beganThisFrame ? Vec2{} : t.pos - t.prevPos;
        // The order of the tests is the priority: a cancel hides a beginning, and a touch that
        // began and moved in the same frame is still Began, with a zero delta.
        if (t.canceled) out.phase = TouchPhase::Canceled;
        else if (t.beganThisFrame) out.phase = TouchPhase::Began;
        else if (t.upThisFrame) out.phase = TouchPhase::Ended;
        else if (!(t.pos == t.prevPos)) out.phase = TouchPhase::Moved;
        else out.phase = TouchPhase::Stationary;
        if (out.phase == TouchPhase::Canceled || out.phase == TouchPhase::Ended) t.reportedEnd = true;
        s.frame.push_back(out);
    }
    s.mousePrevFrame = s.mouseFrame;
    s.mouseFrame = s.mouse;
    s.keysPrevFrame = s.keysFrame;
    s.keysFrame = s.keys;
    // The edges are copied and then cleared, so each one is visible for exactly one frame.
    s.mousePressedFrame = s.mousePressed;
    s.mouseReleasedFrame = s.mouseReleased;
    s.keysPressedFrame = s.keysPressed;
    s.keysReleasedFrame = s.keysReleased;
    s.mousePressed = {};
    s.mouseReleased = {};
    s.keysPressed = {};
    s.keysReleased = {};
}

void Input::Reset() { S() = State(); }

int Input::TouchCount() { return int(S().frame.size()); }

Touch Input::GetTouch(int index) {
    const auto& f = S().frame;
    if (index < 0 || index >= int(f.size())) {
        Log::Warn("Input::GetTouch(", index, "): there are ", f.size(), " touches");
        return {};
    }
    return f[std::size_t(index)];
}

bool Input::GetMouseButton(MouseButton b) { return S().mouseFrame[std::size_t(b)]; }
bool Input::GetMouseButtonDown(MouseButton b) { return S().mousePressedFrame[std::size_t(b)]; }
bool Input::GetMouseButtonUp(MouseButton b) { return S().mouseReleasedFrame[std::size_t(b)]; }
Vec2 Input::MousePosition() { return S().mousePos; }
bool Input::GetKey(Key k) { return S().keysFrame[std::size_t(k)]; }
// Reads the recorded edge, not the held state: for a key tapped between two frames, GetKeyDown and
// GetKeyUp are both true while GetKey is false.
bool Input::GetKeyDown(Key k) { return S().keysPressedFrame[std::size_t(k)]; }
bool Input::GetKeyUp(Key k) { return S().keysReleasedFrame[std::size_t(k)]; }

} // namespace eng
