#pragma once
// The timed game's operator, added by the scene controller "MainGame" to its
// object: a 3-2-1-START count over a dimming layer, a one-minute clock, the
// pop-up count of the last five seconds and "FINISH", after which it tells
// the controller the game is over. Every showing of the scene starts a fresh
// game. Owned by the controller's object; main thread, Update.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/menus/TimedGameClock.h"

namespace eng {
class Text;
class Image;
class Camera;
} // namespace eng

namespace game {

class GameOperator : public eng::Component {
    ENG_COMPONENT(GameOperator)
public:
    static constexpr float GameTime = TimedGameClock::GameTime;
    static constexpr int CountDownStartTime = TimedGameClock::CountDownStartTime;
    enum TextNo : int { Start_ = 0, Finish, TimeUpCount, Time, TextNoMax };

    static void Describe(eng::TypeBuilder<GameOperator>& t);

    // Sets the time left to 0: the game finishes on the next frame.
    void DebugSetEnd();
    // Shows or hides the debug controls and relabels their button.
    void DebugSetDebugButtonChange();

    bool IsGame() const { return m_Clock && m_Clock->IsGame(); }
    const TimedGameClock* GetClock() const { return m_Clock.get(); }

    void OnEnable() override;
    void Update() override;

private:
    eng::Routine StartUp();
    void Apply();

    std::unique_ptr<TimedGameClock> m_Clock;   // the running game; none before start-up
    eng::Handle<eng::Camera> m_GmCamera;
    eng::Color m_TimeUpCntColor = eng::Color::White();
    eng::Color m_StartColor = eng::Color::White();
    std::array<eng::Handle<eng::Text>, TextNoMax> m_Texts;
    eng::Handle<eng::Image> m_DebugBlackBack;
    eng::Handle<eng::GameObject> m_Debug;
    bool m_IsDebugProc = false;
    bool m_ToldGameOver = false;
};

// The title scene's operator: an empty start-up chain. Owned by the title's control object.
class TitleOperator : public eng::Component {
    ENG_COMPONENT(TitleOperator)
public:
    void SetReset() {}
    void SetUpdatePlayer() {}
    bool IsGame() const { return m_IsGame; }
    void Start() override;
    bool WantsUpdates() const override { return false; }

private:
    eng::Routine StartUp();
    bool m_IsGame = false;
    eng::Handle<eng::Component> m_MenuTitle;
};

} // namespace game
